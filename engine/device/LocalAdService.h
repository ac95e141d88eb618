#pragma once
// A local stand-in for the two ad networks, for desktop, headless and browser runs
// and for tests. It shows nothing: a "shown" full-screen ad is up for
// showSeconds and then completes. How it answers (initialization, fill, whether a
// loaded ad can be shown, show failures, watched or skipped, reward, latency) comes
// from LocalAdNetworkSettings, normally the standIns section of the deployment
// settings. Like a real network it reports from its own thread, never the caller's.
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/device/AdService.h"
#include "engine/device/DeploymentSettings.h"
#include "engine/device/TimedWorker.h"

namespace engine {

class LocalAdNetwork : public AdNetwork {
public:
    LocalAdNetwork(AdNetworkSlot slot, LocalAdNetworkSettings settings);
    ~LocalAdNetwork() override;

    void setEventHandler(AdEventHandler handler) override;
    void initialize(const AdNetworkConfig& config) override;
    bool isInitialized() const override;
    AdId load(AdKind kind, const std::string& unit) override;
    AdId loadBanner(const std::string& unit, BannerPosition position, BannerSize size) override;
    bool canShow(AdId ad) const override;
    void show(AdId ad) override;
    void hideBanner(AdId ad) override;
    void destroy(AdId ad) override;

    // The full-screen ad up now, 0 when none (a plain overlay can be drawn for it).
    AdId adOnScreen() const;
    bool isBannerVisible(AdId ad) const;
    // The thread every event is reported on.
    std::thread::id reportingThread() const { return worker_->threadId(); }

private:
    enum class State { Loading, Loaded, Failed, Showing, Used, Visible };
    enum class Init { NotStarted, Starting, Done, Failed };
    struct Ad {
        AdKind kind;
        std::string unit;
        State state = State::Loading;
        BannerPosition position = BannerPosition::Bottom;
        BannerSize size = BannerSize::Standard;
    };

    AdId startLoad(Ad ad);
    void resolveLoad(AdId id);
    void finishShow(AdId id);
    void showFailed(AdId id, AdKind kind, const std::string& unit, const std::string& why);
    AdEvent event(AdEvent::Type type, AdId id, const Ad& ad) const;
    // Reports from the worker thread, outside the lock.
    void emit(const AdEvent& e);
    void emitLater(AdEvent e);

    const AdNetworkSlot slot_;
    const LocalAdNetworkSettings settings_;
    mutable std::mutex mutex_;
    AdEventHandler handler_;
    Init init_ = Init::NotStarted;
    std::vector<AdId> waitingForInit_;
    std::map<AdId, Ad> ads_;
    AdId nextId_ = 1;
    AdId onScreen_ = 0;
    std::unique_ptr<TimedWorker> worker_;  // last: stopped before the state above goes
};

class LocalAdService : public AdService {
public:
    // Answers as the deployment settings' standIns say.
    LocalAdService();
    LocalAdService(LocalAdNetworkSettings primary, LocalAdNetworkSettings secondary);

    AdNetwork& network(AdNetworkSlot slot) override;
    LocalAdNetwork& local(AdNetworkSlot slot);

private:
    LocalAdNetwork primary_;
    LocalAdNetwork secondary_;
};

}  // namespace engine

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
#include <optional>
#include <thread>
#include <vector>

#include "engine/device/AdService.h"

#include "services/DeploymentSettings.h"
#include "engine/device/TimedWorker.h"

namespace services {

class LocalAdNetwork : public engine::AdNetwork {
public:
    LocalAdNetwork(engine::AdNetworkSlot slot, LocalAdNetworkSettings settings);
    ~LocalAdNetwork() override;

    void setEventHandler(engine::AdEventHandler handler) override;
    void initialize(const engine::AdNetworkConfig& config) override;
    bool isInitialized() const override;
    void setPersonalisedAds(bool personalised) override;
    engine::AdId load(engine::AdKind kind, const std::string& unit) override;
    engine::AdId loadBanner(const std::string& unit, engine::BannerPosition position, engine::BannerSize size) override;
    bool canShow(engine::AdId ad) const override;
    void show(engine::AdId ad) override;
    void hideBanner(engine::AdId ad) override;
    void destroy(engine::AdId ad) override;

    // The full-screen ad up now, 0 when none (a plain overlay can be drawn for it).
    engine::AdId adOnScreen() const;
    std::optional<engine::AdKind> onScreenKind() const;
    // The player closes the full-screen ad on screen; `watchedToEnd` decides whether it
    // completes (and a rewarded ad pays) or is skipped. Reported from the network's thread.
    void closeOnScreen(bool watchedToEnd);
    bool isBannerVisible(engine::AdId ad) const;
    // The newest banner up now, 0 when none.
    engine::AdId visibleBanner() const;
    // Whether the ad was asked for as a personalised one.
    bool requestedPersonalised(engine::AdId ad) const;
    // The thread every event is reported on.
    std::thread::id reportingThread() const { return worker_->threadId(); }

private:
    enum class State { Loading, Loaded, Failed, Showing, Used, Visible };
    enum class Init { NotStarted, Starting, Done, Failed };
    struct Ad {
        engine::AdKind kind;
        std::string unit;
        State state = State::Loading;
        engine::BannerPosition position = engine::BannerPosition::Bottom;
        engine::BannerSize size = engine::BannerSize::Standard;
        bool personalised = false;
    };

    engine::AdId startLoad(Ad ad);
    void resolveLoad(engine::AdId id);
    void finishShow(engine::AdId id, bool watched);
    void showFailed(engine::AdId id, engine::AdKind kind, const std::string& unit, const std::string& why);
    engine::AdEvent event(engine::AdEvent::Type type, engine::AdId id, const Ad& ad) const;
    // Reports from the worker thread, outside the lock.
    void emit(const engine::AdEvent& e);
    void emitLater(engine::AdEvent e);

    const engine::AdNetworkSlot slot_;
    const LocalAdNetworkSettings settings_;
    mutable std::mutex mutex_;
    engine::AdEventHandler handler_;
    Init init_ = Init::NotStarted;
    std::vector<engine::AdId> waitingForInit_;
    std::map<engine::AdId, Ad> ads_;
    engine::AdId nextId_ = 1;
    engine::AdId onScreen_ = 0;
    bool personalised_ = false;
    std::unique_ptr<engine::TimedWorker> worker_;  // last: stopped before the state above goes
};

class LocalAdService : public engine::AdService {
public:
    // Answers as the deployment settings' standIns say.
    LocalAdService();
    LocalAdService(LocalAdNetworkSettings primary, LocalAdNetworkSettings secondary);

    engine::AdNetwork& network(engine::AdNetworkSlot slot) override;
    LocalAdNetwork& local(engine::AdNetworkSlot slot);

private:
    LocalAdNetwork primary_;
    LocalAdNetwork secondary_;
};

}  // namespace services

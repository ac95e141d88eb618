/*
 * Stores each recorded request to a fake network as a Call and passes emitted events to the
 * handler that was registered with it. Network guards its state with one mutex, since requests and
 * events may come from different threads. Service gives out two networks by slot. Consent queues
 * each request with its callback until answer() releases the oldest; it has no lock, so a test
 * must not let an answer overlap with another use of it, for instance by joining the answering
 * thread.
 */
#pragma once
// Ad networks and a consent service that do only what a test tells them: they record
// what they were asked and report what the test emits, from whichever thread emits it.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/device/AdService.h"
#include "engine/device/ConsentService.h"

namespace fake_ads {

struct Call {
    std::string what;  // "initialize", "load", "loadBanner", "show", "hide", "destroy"
    engine::AdKind kind = engine::AdKind::Interstitial;
    std::string unit;
    engine::AdId ad = 0;
    engine::BannerPosition position = engine::BannerPosition::Bottom;
    engine::BannerSize size = engine::BannerSize::Standard;
    bool personalised = false;  // what a load was asked as
};

class Network : public engine::AdNetwork {
public:
    explicit Network(engine::AdNetworkSlot slot) : slot_(slot) {}

    void setEventHandler(engine::AdEventHandler h) override {
        std::lock_guard lock(m_);
        handler_ = std::move(h);
    }
    void initialize(const engine::AdNetworkConfig& c) override {
        std::lock_guard lock(m_);
        config = c;
        Call c0;
        c0.what = "initialize";
        calls.push_back(c0);
    }
    // Stays false even after initialize(); progress shows only in the recorded calls and the
    // emitted events.
    bool isInitialized() const override { return false; }
    void setPersonalisedAds(bool p) override {
        std::lock_guard lock(m_);
        // Copied into the Call of each later load, while loads already recorded keep the value
        // they were made with.
        personalised_ = p;
    }
    // Only hands out an id. The ad becomes showable when the test emits Loaded for that id.
    engine::AdId load(engine::AdKind kind, const std::string& unit) override {
        std::lock_guard lock(m_);
        engine::AdId id = next_++;
        calls.push_back({"load", kind, unit, id, engine::BannerPosition::Bottom, engine::BannerSize::Standard, personalised_});
        return id;
    }
    engine::AdId loadBanner(const std::string& unit, engine::BannerPosition p, engine::BannerSize s) override {
        std::lock_guard lock(m_);
        engine::AdId id = next_++;
        calls.push_back({"loadBanner", engine::AdKind::Banner, unit, id, p, s, personalised_});
        return id;
    }
    bool canShow(engine::AdId ad) const override {
        std::lock_guard lock(m_);
        return showable.count(ad) > 0;
    }
    void show(engine::AdId ad) override { record("show", ad); }
    void hideBanner(engine::AdId ad) override { record("hide", ad); }
    void destroy(engine::AdId ad) override {
        // record() takes the mutex itself, so it has to finish before the lock below; the mutex is
        // not recursive and nesting the two would deadlock.
        record("destroy", ad);
        std::lock_guard lock(m_);
        showable.erase(ad);
    }

    // Reports an event as the network would, on the calling thread.
    void emit(engine::AdEvent::Type type, engine::AdId ad = 0, engine::AdKind kind = engine::AdKind::Interstitial,
              engine::AdCompletion completion = engine::AdCompletion::Completed) {
        engine::AdEvent e;
        e.type = type;
        e.network = slot_;
        e.ad = ad;
        e.kind = kind;
        e.completion = completion;
        engine::AdEventHandler h;
        {
            std::lock_guard lock(m_);
            // Copied under the lock but called after it is released, so a handler may call load()
            // or show() on this network without a deadlock.
            h = handler_;
            // Done before the handler runs, so canShow() is already true inside a Loaded handler.
            if (type == engine::AdEvent::Type::Loaded) showable.insert({ad, true});
        }
        if (h) h(e);
    }

    // The calls made so far with this name.
    std::vector<Call> made(const std::string& what) const {
        std::lock_guard lock(m_);
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
    // The id of the last load of this kind, 0 when none.
    engine::AdId lastLoad(engine::AdKind kind) const {
        std::lock_guard lock(m_);
        // Searches from the newest call backwards and passes over show, hide and destroy, whose
        // kind says nothing about the ad.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if ((it->what == "load" || it->what == "loadBanner") && it->kind == kind) return it->ad;
        return 0;
    }
    void makeUnshowable(engine::AdId ad) {
        std::lock_guard lock(m_);
        showable.erase(ad);
    }
    // The id counter runs on, so ids given out later never repeat those of the cleared calls.
    void clearCalls() {
        std::lock_guard lock(m_);
        calls.clear();
    }

    engine::AdNetworkConfig config;
    std::vector<Call> calls;
    // Used as a set: only the presence of an id counts. Showing an ad does not remove it;
    // destroy() and makeUnshowable() do.
    std::map<engine::AdId, bool> showable;

private:
    void record(const char* what, engine::AdId ad) {
        std::lock_guard lock(m_);
        // The kind is a filler, so tests should match these entries by ad id.
        calls.push_back({what, engine::AdKind::Interstitial, "", ad});
    }
    const engine::AdNetworkSlot slot_;
    mutable std::mutex m_;
    engine::AdEventHandler handler_;
    // Starts at 1, which leaves 0 free to mean no ad, as lastLoad() returns it.
    engine::AdId next_ = 1;
    bool personalised_ = false;
};

class Service : public engine::AdService {
public:
    engine::AdNetwork& network(engine::AdNetworkSlot slot) override {
        return slot == engine::AdNetworkSlot::Primary ? primaryNet : secondaryNet;
    }
    Network primaryNet{engine::AdNetworkSlot::Primary};
    Network secondaryNet{engine::AdNetworkSlot::Secondary};
};

// Answers are held until the test releases them, on the thread it chooses.
class Consent : public engine::ConsentService {
public:
    bool canRequestAds() const override { return canRequest; }
    bool isConsentFormAvailable() const override { return formAvailable; }
    // Required regardless of formAvailable, so tests steer the form through that flag alone.
    bool isConsentFormRequired() const override { return true; }
    void requestConsentInfoUpdate(const engine::ConsentRequest& r, engine::ConsentDone done) override {
        lastRequest = r;
        pending.push_back({"update", std::move(done)});
    }
    void loadConsentForm(engine::ConsentDone done) override { pending.push_back({"load", std::move(done)}); }
    void showConsentForm(engine::ConsentDone done) override { pending.push_back({"show", std::move(done)}); }
    void loadAndShowConsentFormIfRequired(engine::ConsentDone done) override {
        pending.push_back({"loadAndShow", std::move(done)});
    }

    // Answers the oldest pending request.
    std::string answer(const std::string& error = "") {
        // The entry is copied and erased before its callback runs, because the callback may append
        // a new request to the same vector. Answering "loadAndShow", for example, can queue an
        // "update" that the next call then finds in front. At least one request must be pending.
        auto p = pending.front();
        pending.erase(pending.begin());
        p.done(error);
        return p.what;
    }

    bool canRequest = false;
    bool formAvailable = true;
    engine::ConsentRequest lastRequest;
    struct Pending {
        std::string what;
        engine::ConsentDone done;
    };
    std::vector<Pending> pending;
};

}  // namespace fake_ads

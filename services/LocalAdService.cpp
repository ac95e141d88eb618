/*
 * Imitates ad networks locally: settings decide how each request ends, and the answers arrive as
 * AdEvents from jobs on a TimedWorker. A full-screen ad goes from Loading to Loaded or Failed,
 * then through Showing to Used, while a banner moves between Loaded and Visible. One mutex guards
 * the ads, the initialization state and the handler, and it is released before the handler is
 * called. LocalAdService holds two such networks and picks one by slot.
 */
#include "services/LocalAdService.h"

#include "engine/base/Log.h"

namespace services {
using namespace engine;

LocalAdNetwork::LocalAdNetwork(AdNetworkSlot slot, LocalAdNetworkSettings settings)
    : slot_(slot),
      settings_(std::move(settings)),
      worker_(std::make_unique<engine::TimedWorker>(slot == AdNetworkSlot::Primary ? "primary ads" : "secondary ads")) {}

// Jobs capture this and use the mutex, the ads and the handler, so the worker is destroyed while
// those members still exist.
LocalAdNetwork::~LocalAdNetwork() { worker_.reset(); }

// emit looks up the handler at delivery, so events already queued go to the new one; with an empty
// handler they are dropped.
void LocalAdNetwork::setEventHandler(AdEventHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

// Only the first call has an effect. A failed start is final too, because init_ never returns to
// NotStarted.
void LocalAdNetwork::initialize(const AdNetworkConfig&) {
    {
        std::lock_guard lock(mutex_);
        if (init_ != Init::NotStarted) return;  // a network starts once
        init_ = Init::Starting;
    }
    worker_->after(settings_.latencySeconds, [this] {
        std::vector<AdId> waiting;
        AdEvent e;
        e.type = settings_.initializes ? AdEvent::Type::InitializationComplete : AdEvent::Type::InitializationFailed;
        e.network = slot_;
        if (!settings_.initializes) e.error = "the network could not be started";
        {
            std::lock_guard lock(mutex_);
            init_ = settings_.initializes ? Init::Done : Init::Failed;
            // The list is taken out under the lock and resolved after it is released, since
            // resolveLoad takes the same mutex. init_ must be set first, or those loads would be
            // parked again.
            waiting.swap(waitingForInit_);
        }
        // Sent before the parked loads are resolved, so listeners hear how initialization ended
        // before they hear about those ads.
        emit(e);
        for (AdId id : waiting) resolveLoad(id);
    });
}

bool LocalAdNetwork::isInitialized() const {
    std::lock_guard lock(mutex_);
    return init_ == Init::Done;
}

void LocalAdNetwork::setPersonalisedAds(bool personalised) {
    std::lock_guard lock(mutex_);
    personalised_ = personalised;
}

// Ids grow with each load, so searching from the back finds the newest one: with banners 3 and 7
// both visible, 7 is returned. 0 means none.
AdId LocalAdNetwork::visibleBanner() const {
    std::lock_guard lock(mutex_);
    for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
        if (it->second.kind == AdKind::Banner && it->second.state == State::Visible) return it->first;
    return 0;
}

bool LocalAdNetwork::requestedPersonalised(AdId id) const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    return it != ads_.end() && it->second.personalised;
}

AdId LocalAdNetwork::load(AdKind kind, const std::string& unit) {
    Ad ad;
    ad.kind = kind;
    ad.unit = unit;
    return startLoad(std::move(ad));
}

AdId LocalAdNetwork::loadBanner(const std::string& unit, BannerPosition position, BannerSize size) {
    Ad ad;
    ad.kind = AdKind::Banner;
    ad.unit = unit;
    ad.position = position;
    ad.size = size;
    return startLoad(std::move(ad));
}

// Loading before initialize is allowed: the job is queued without delay and normally reports that
// the network is not initialized. If initialize is called before that job runs, the load is parked
// and answered once initialization ends.
AdId LocalAdNetwork::startLoad(Ad ad) {
    AdId id;
    bool started;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        started = init_ != Init::NotStarted;
        // The choice is fixed at the time of the request; a later setPersonalisedAds affects only
        // later loads.
        ad.personalised = personalised_;
        ads_.emplace(id, ad);
    }
    // What a real network would be told with the request.
    logInfo(std::string(slot_ == AdNetworkSlot::Primary ? "primary" : "secondary") + " ad network (stand-in): " +
            adKindName(ad.kind) + " requested, " + (ad.personalised ? "personalised" : "non-personalised"));
    // The job carries the id rather than a reference, since the ad may be destroyed before it
    // runs.
    worker_->after(started ? settings_.latencySeconds : 0.0, [this, id] { resolveLoad(id); });
    return id;
}

// Settles a load once. An ad that was destroyed or has left Loading is passed over without an
// event.
void LocalAdNetwork::resolveLoad(AdId id) {
    AdEvent e;
    {
        std::lock_guard lock(mutex_);
        auto it = ads_.find(id);
        if (it == ads_.end() || it->second.state != State::Loading) return;
        Ad& ad = it->second;
        if (init_ == Init::Starting) {
            waitingForInit_.push_back(id);
            return;
        }
        // Starts out as a failure and becomes Loaded only when no reason to fail applies, so the
        // first matching reason is the one reported.
        e = event(AdEvent::Type::FailedToLoad, id, ad);
        if (init_ == Init::NotStarted) e.error = "the network is not initialized";
        else if (init_ == Init::Failed) e.error = "the network failed to initialize";
        else if (!settings_.fill) e.error = "no fill";
        else e.type = AdEvent::Type::Loaded;
        ad.state = e.type == AdEvent::Type::Loaded ? State::Loaded : State::Failed;
    }
    emit(e);
}

// True does not promise a successful show: another ad on screen or the showFails setting can still
// make show report a failure.
bool LocalAdNetwork::canShow(AdId id) const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end()) return false;
    const Ad& ad = it->second;
    if (ad.kind == AdKind::Banner) return ad.state == State::Loaded || ad.state == State::Visible;
    return ad.state == State::Loaded && settings_.canShowLoaded;
}

// Returns nothing; success and failure both arrive later as events through the worker, so the
// handler is not run inside this call.
void LocalAdNetwork::show(AdId id) {
    std::unique_lock lock(mutex_);
    auto it = ads_.find(id);
    if (it == ads_.end()) {
        lock.unlock();
        // With no such ad there is no kind or unit to report, so Interstitial and an empty unit
        // fill those fields.
        showFailed(id, AdKind::Interstitial, "", "no such ad");
        return;
    }
    Ad& ad = it->second;
    // Once the lock is released the ad may be destroyed, so the failure reports read this copy
    // instead of the reference.
    const Ad copy = ad;
    // Banners do not take the onScreen_ slot, so they neither block a full-screen ad nor are
    // blocked by one. Showing a visible banner again just sends another ShowStarted.
    if (ad.kind == AdKind::Banner) {
        if (ad.state != State::Loaded && ad.state != State::Visible) {
            lock.unlock();
            showFailed(id, copy.kind, copy.unit, "the banner is not loaded");
            return;
        }
        ad.state = State::Visible;
        AdEvent e = event(AdEvent::Type::ShowStarted, id, ad);
        lock.unlock();
        emitLater(std::move(e));
        return;
    }
    std::string why;
    // The order decides both the message and the outcome. An ad refused because another is on
    // screen stays Loaded and can be shown later, whereas showFails uses it up.
    if (ad.state == State::Used || ad.state == State::Showing) why = "the ad was already shown";
    else if (ad.state != State::Loaded) why = "the ad is not loaded";
    else if (!settings_.canShowLoaded) why = "the ad cannot be shown";
    else if (onScreen_ != 0) why = "another ad is on screen";
    else if (settings_.showFails) {
        ad.state = State::Used;
        why = "the ad failed to show";
    }
    if (!why.empty()) {
        lock.unlock();
        showFailed(id, copy.kind, copy.unit, why);
        return;
    }
    ad.state = State::Showing;
    // The slot is claimed under the same lock that found it free, so two calls of show cannot both
    // succeed.
    onScreen_ = id;
    AdEvent started = event(AdEvent::Type::ShowStarted, id, ad);
    lock.unlock();
    emitLater(std::move(started));
    // With playerCloses set no timer is started, and the ad stays up until closeOnScreen or
    // destroy.
    if (!settings_.playerCloses)
        worker_->after(settings_.showSeconds, [this, id, watched = settings_.watchedToEnd] { finishShow(id, watched); });
}

// If the show timer is also running, whichever job comes first ends the ad, and the other finds it
// Used and does nothing.
void LocalAdNetwork::closeOnScreen(bool watchedToEnd) {
    AdId id = adOnScreen();
    if (id) worker_->after(0.0, [this, id, watchedToEnd] { finishShow(id, watchedToEnd); });
}

std::optional<engine::AdKind> LocalAdNetwork::onScreenKind() const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(onScreen_);
    if (onScreen_ == 0 || it == ads_.end()) return std::nullopt;
    return it->second.kind;
}

// Gathers the events under the lock and sends them after it. A rewarded ad watched to the end
// gives RewardEarned, ShowCompleted and Closed, in that order; a skipped one gives only the last
// two, with completion set to Skipped.
void LocalAdNetwork::finishShow(AdId id, bool watched) {
    std::vector<AdEvent> events;
    {
        std::lock_guard lock(mutex_);
        auto it = ads_.find(id);
        if (it == ads_.end() || it->second.state != State::Showing) return;
        Ad& ad = it->second;
        ad.state = State::Used;
        if (onScreen_ == id) onScreen_ = 0;
        if (ad.kind == AdKind::Rewarded && watched) {
            AdEvent reward = event(AdEvent::Type::RewardEarned, id, ad);
            reward.rewardAmount = settings_.rewardAmount;
            reward.rewardType = settings_.rewardType;
            events.push_back(std::move(reward));
        }
        AdEvent completed = event(AdEvent::Type::ShowCompleted, id, ad);
        completed.completion = watched ? AdCompletion::Completed : AdCompletion::Skipped;
        events.push_back(std::move(completed));
        events.push_back(event(AdEvent::Type::Closed, id, ad));
    }
    for (const auto& e : events) emit(e);
}

// Goes back to Loaded, so the banner can be shown again without a new load. No event is sent.
void LocalAdNetwork::hideBanner(AdId id) {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    if (it != ads_.end() && it->second.state == State::Visible) it->second.state = State::Loaded;
}

// Pending load and show jobs will find no entry and stay silent, though events already queued by
// emitLater still arrive. Freeing the slot lets another full-screen ad be shown.
void LocalAdNetwork::destroy(AdId id) {
    std::lock_guard lock(mutex_);
    ads_.erase(id);
    if (onScreen_ == id) onScreen_ = 0;
}

AdId LocalAdNetwork::adOnScreen() const {
    std::lock_guard lock(mutex_);
    return onScreen_;
}

bool LocalAdNetwork::isBannerVisible(AdId id) const {
    std::lock_guard lock(mutex_);
    auto it = ads_.find(id);
    return it != ads_.end() && it->second.state == State::Visible;
}

void LocalAdNetwork::showFailed(AdId id, AdKind kind, const std::string& unit, const std::string& why) {
    AdEvent e;
    e.type = AdEvent::Type::ShowFailed;
    e.network = slot_;
    e.ad = id;
    e.kind = kind;
    e.unit = unit;
    e.error = why;
    emitLater(std::move(e));
}

// Takes no lock itself; callers hold the mutex, because ad refers to an entry in ads_.
AdEvent LocalAdNetwork::event(AdEvent::Type type, AdId id, const Ad& ad) const {
    AdEvent e;
    e.type = type;
    e.network = slot_;
    e.ad = id;
    e.kind = ad.kind;
    e.unit = ad.unit;
    return e;
}

void LocalAdNetwork::emitLater(AdEvent e) {
    worker_->after(0.0, [this, e = std::move(e)] { emit(e); });
}

// The handler is copied under the lock and called without it, so it may call load or show, which
// lock the same mutex, without deadlock.
void LocalAdNetwork::emit(const AdEvent& e) {
    AdEventHandler handler;
    {
        std::lock_guard lock(mutex_);
        handler = handler_;
    }
    if (handler) handler(e);
}

// The settings are copied at construction, so a later setCurrent does not change how an existing
// service answers.
LocalAdService::LocalAdService()
    : LocalAdService(DeploymentSettings::current().standIns.primaryAds, DeploymentSettings::current().standIns.secondaryAds) {}

LocalAdService::LocalAdService(LocalAdNetworkSettings primary, LocalAdNetworkSettings secondary)
    : primary_(AdNetworkSlot::Primary, std::move(primary)), secondary_(AdNetworkSlot::Secondary, std::move(secondary)) {}

AdNetwork& LocalAdService::network(AdNetworkSlot slot) { return local(slot); }

LocalAdNetwork& LocalAdService::local(AdNetworkSlot slot) { return slot == AdNetworkSlot::Primary ? primary_ : secondary_; }

}  // namespace services

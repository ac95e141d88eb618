#pragma once
// The advertising service: two ad networks behind one door, a primary and a
// secondary. Each network is started once, then loads ads by unit, says whether a
// loaded ad can be shown, shows, hides (banners) and destroys them. Everything it
// has to say comes back as an AdEvent, reported ON THE NETWORK'S OWN THREAD: the
// caller must hand events to the main thread itself (deliverOn below does that).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/MainThreadQueue.h"

namespace engine {

enum class AdNetworkSlot { Primary, Secondary };
enum class AdKind { Interstitial, Rewarded, Banner };
enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, CenterLeft, CenterRight };
enum class BannerSize { Standard, Box };

// How a full-screen ad ended.
enum class AdCompletion { Completed, Skipped };

// One ad of one network; 0 is never a valid id.
using AdId = std::uint64_t;

struct AdNetworkConfig {
    std::string appId;  // the primary network's application id, the secondary's game id
    bool testMode = false;
};

struct AdEvent {
    enum class Type {
        InitializationComplete,
        InitializationFailed,
        Loaded,
        FailedToLoad,
        ShowStarted,  // a full-screen ad is up, or a banner is visible
        ShowFailed,
        ShowCompleted,  // `completion` says whether it was watched to the end
        Closed,         // the full-screen content is gone
        RewardEarned,   // `rewardAmount` of `rewardType`
    };
    Type type = Type::Loaded;
    AdNetworkSlot network = AdNetworkSlot::Primary;
    AdId ad = 0;  // 0 for initialization events
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    std::string error;  // for the failures
    AdCompletion completion = AdCompletion::Completed;
    int rewardAmount = 0;
    std::string rewardType;
};

const char* adEventTypeName(AdEvent::Type type);
const char* adKindName(AdKind kind);

using AdEventHandler = std::function<void(const AdEvent&)>;

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Where this network reports; set before initialize(). Called on the network's thread.
    virtual void setEventHandler(AdEventHandler handler) = 0;
    // Starts the network; InitializationComplete or InitializationFailed follows.
    // Loads asked for before it completes wait for it.
    virtual void initialize(const AdNetworkConfig& config) = 0;
    virtual bool isInitialized() const = 0;
    // Whether the ads requested from now on may be personalised (the player consented);
    // until said otherwise they may not. Ads already loaded keep what they were asked as.
    virtual void setPersonalisedAds(bool personalised) = 0;

    // Starts loading a full-screen ad; Loaded or FailedToLoad follows with the id returned.
    virtual AdId load(AdKind kind, const std::string& unit) = 0;
    // Starts loading a banner placed at `position`; it becomes visible on show().
    virtual AdId loadBanner(const std::string& unit, BannerPosition position, BannerSize size) = 0;

    // True for a loaded ad that has not been shown yet (a banner: loaded and not destroyed).
    virtual bool canShow(AdId ad) const = 0;
    // Full-screen: ShowStarted, then ShowCompleted (with RewardEarned first for a rewarded
    // ad watched to the end) and Closed; or ShowFailed. A banner: ShowStarted.
    virtual void show(AdId ad) = 0;
    virtual void hideBanner(AdId ad) = 0;
    // Forgets the ad; nothing more is reported about it.
    virtual void destroy(AdId ad) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual AdNetwork& network(AdNetworkSlot slot) = 0;
    AdNetwork& primary() { return network(AdNetworkSlot::Primary); }
    AdNetwork& secondary() { return network(AdNetworkSlot::Secondary); }
};

// Wraps a handler so that each event runs it on the thread draining `queue`
// (the main loop for MainThreadQueue::main()).
AdEventHandler deliverOn(MainThreadQueue& queue, AdEventHandler handler);

}  // namespace engine

/*
 * Chooses between a primary and a secondary ad network for interstitials, rewarded videos and
 * banners, and loads a replacement once an ad is used. Initialization starts the networks only
 * after the player has answered on consent. Requests store the ad ids the networks hand back, and
 * the networks' reports come through handle on the main thread, where they are matched against
 * those ids to move an ad from loading to ready, replace it or pay a reward. rewardOwed_ ties the
 * video being shown to the caller's action. onCreate must have set service_ before either network
 * is reached.
 */
#include "services/admanager.h"

#include <array>

#include "services/DeploymentSettings.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Instance.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "services/AdRequests.h"
#include "services/AdServices.h"

using engine::AdEvent;
using engine::AdId;
using engine::AdKind;
using engine::BannerPosition;
using engine::BannerSize;

TR_REFLECT(admanager, engine::Component) {
    t.field("PrimaryPriorityInter", &admanager::PrimaryPriorityInter);
    t.field("SecondaryPriorityInter", &admanager::SecondaryPriorityInter);
    t.field("PrimaryPriorityRewarded", &admanager::PrimaryPriorityRewarded);
    t.field("SecondaryPriorityRewarded", &admanager::SecondaryPriorityRewarded);
    t.field("AppID", &admanager::AppID);
    t.field("bannerAdId1", &admanager::bannerAdId1);
    t.field("bannerAdId2", &admanager::bannerAdId2);
    t.field("bannerAdId3", &admanager::bannerAdId3);
    t.field("bannerAdId4", &admanager::bannerAdId4);
    t.field("bannerAdId5", &admanager::bannerAdId5);
    t.field("InterstitialAdID", &admanager::InterstitialAdID);
    t.field("rewarded_Ad_ID", &admanager::rewarded_Ad_ID);
    t.field("secondaryGameId", &admanager::secondaryGameId);
    t.field("_BannerAdUnitId", &admanager::_BannerAdUnitId);
    t.field("_InterstititalAdUnitId", &admanager::_InterstititalAdUnitId);
    t.field("_RewardAdUnitId", &admanager::_RewardAdUnitId);
    t.field("secondaryTestMode", &admanager::secondaryTestMode);
    t.field("boxbannerpos", &admanager::boxbannerpos);
    t.op("ShowGenericVideoAd", &admanager::ShowGenericVideoAd);
    t.op("Initialization", &admanager::Initialization);
    t.op("showbannerbottomLeft", &admanager::showbannerbottomLeft);
    t.op("showbannerbottomRight", &admanager::showbannerbottomRight);
    t.op("showbannerTopLeft", &admanager::showbannerTopLeft);
    t.op("showbannerTopRight", &admanager::showbannerTopRight);
    t.op("showBannerAdTopCentre", &admanager::showBannerAdTopCentre);
    t.op("showBannerAdBottomCentre", &admanager::showBannerAdBottomCentre);
    t.op("showBoxBanner", &admanager::showBoxBanner);
    t.op("ShowBoxBanner", &admanager::ShowBoxBanner);
    t.op("hideBottomLeftBanner", &admanager::hideBottomLeftBanner);
    t.op("hideBottomRightBanner", &admanager::hideBottomRightBanner);
    t.op("hideTopLeftBanner", &admanager::hideTopLeftBanner);
    t.op("hideTopRightBanner", &admanager::hideTopRightBanner);
    t.op("hideBannerTopCentre", &admanager::hideBannerTopCentre);
    t.op("hideBannerBottomCentre", &admanager::hideBannerBottomCentre);
    t.op("hideBoxBanner", &admanager::hideBoxBanner);
}

namespace {

engine::InstanceCache<admanager> g_instance;

// A value set on the component wins over the deployment settings, which only fill the gaps.
void fillIfEmpty(std::string& field, const std::string& value) {
    if (field.empty()) field = value;
}

BannerPosition positionOf(BannerBoxPos p) {
    switch (p) {
        case BannerBoxPos::bottomleft: return BannerPosition::BottomLeft;
        case BannerBoxPos::bottomRight: return BannerPosition::BottomRight;
        case BannerBoxPos::TopLeft: return BannerPosition::TopLeft;
        case BannerBoxPos::TopRight: return BannerPosition::TopRight;
        case BannerBoxPos::Center: return BannerPosition::Center;
        case BannerBoxPos::Top: return BannerPosition::Top;
        case BannerBoxPos::Bottom: return BannerPosition::Bottom;
        case BannerBoxPos::CenterLeft: return BannerPosition::CenterLeft;
        case BannerBoxPos::CenterRight: return BannerPosition::CenterRight;
    }
    return BannerPosition::Center;
}

}  // namespace

admanager* admanager::Instance() { return g_instance.get(); }

void admanager::onCreate() {
    // One wrapper for the whole run; a copy brought in by a later load removes itself.
    admanager* live = g_instance.get();
    // A live instance already on its way out does not count, so the new one takes over; the old
    // one's onDestroy then sees a different instance and leaves the new handlers alone.
    if (live && live != this && !live->object().isPendingDestroy()) {
        scene().destroy(&object());
        return;
    }
    g_instance.set(this);
    if (!object().parent() || object().parent() == &scene().root()) scene().keepAcrossLoads(&object());

    const services::DeploymentSettings settings = services::DeploymentSettings::current();
    fillIfEmpty(AppID, settings.primaryAds.appId);
    fillIfEmpty(bannerAdId1, settings.primaryAds.bannerUnits[0]);
    fillIfEmpty(bannerAdId2, settings.primaryAds.bannerUnits[1]);
    fillIfEmpty(bannerAdId3, settings.primaryAds.bannerUnits[2]);
    fillIfEmpty(bannerAdId4, settings.primaryAds.bannerUnits[3]);
    fillIfEmpty(bannerAdId5, settings.primaryAds.bannerUnits[4]);
    fillIfEmpty(InterstitialAdID, settings.primaryAds.interstitialUnit);
    fillIfEmpty(rewarded_Ad_ID, settings.primaryAds.rewardedUnit);
    fillIfEmpty(secondaryGameId, settings.secondaryAds.gameId);
    fillIfEmpty(_BannerAdUnitId, settings.secondaryAds.bannerUnit);
    fillIfEmpty(_InterstititalAdUnitId, settings.secondaryAds.interstitialUnit);
    fillIfEmpty(_RewardAdUnitId, settings.secondaryAds.rewardedUnit);
    // Unlike the ids above, test mode and the priorities below are overwritten whatever the
    // component held.
    secondaryTestMode = settings.secondaryAds.testMode;
    // The deployment decides which network serves what.
    PrimaryPriorityInter = settings.adPriority.primaryInterstitial;
    SecondaryPriorityInter = settings.adPriority.secondaryInterstitial;
    PrimaryPriorityRewarded = settings.adPriority.primaryRewarded;
    SecondaryPriorityRewarded = settings.adPriority.secondaryRewarded;

    // primary() and secondary() throw until this is set, so it comes before the handlers and the
    // consent calls.
    service_ = &AdServices::ads();
    // Reports come on the networks' threads; they are looked at on the main thread only,
    // and dropped there once this wrapper is gone.
    engine::Ref<admanager> self(this);
    auto onMain = engine::deliverOn(engine::MainThreadQueue::main(), [self](const AdEvent& e) {
        if (admanager* me = self.get()) me->handle(e);
    });
    primary().setEventHandler(onMain);
    secondary().setEventHandler(onMain);
    answer_ = engine::Storage::get().getInt("ConsentValue", 0);
    tellNetworksTheConsent();

    // Screens ask through the requests door, not this component.
    ads::install({[self] {
                      if (admanager* me = self.get()) me->ShowGenericVideoAd();
                  },
                  [self](ads::RewardAction action) {
                      if (admanager* me = self.get()) me->ShowRewardedVideAdGeneric(std::move(action));
                  }});
}

// Two gates: Initialization opens serviceAllows_, and the player must have answered. A refusal is
// an answer too, so ads still run, but as non-personalised.
bool admanager::adsAllowed() const { return serviceAllows_ && answer_ != kNotAnswered; }

void admanager::tellNetworksTheConsent() {
    primary().setPersonalisedAds(answer_ == kAccepted);
    secondary().setPersonalisedAds(answer_ == kAccepted);
}

// Reads the answer back from storage, so the new value must be saved under ConsentValue before
// this is called. A first answer starts the networks if Initialization was called earlier and had
// to wait; otherwise Initialization finds the answer itself when it is called. Going from accepted
// to anything else replaces loaded ads, while going from declined to accepted changes only the
// flag, which later loads pick up.
void admanager::consentChanged() {
    const int before = answer_;
    answer_ = engine::Storage::get().getInt("ConsentValue", 0);
    tellNetworksTheConsent();
    if (before == kNotAnswered) {
        if (adsAllowed()) Initialization();
    } else if (before == kAccepted && answer_ != kAccepted) {
        replacePersonalisedAds();
    }
}

void admanager::startSecondary() {
    if (secondaryStarted_) return;
    secondaryStarted_ = true;
    engine::AdNetworkConfig config;
    config.appId = secondaryGameId;
    config.testMode = secondaryTestMode;
    secondary().initialize(config);
}

void admanager::replacePersonalisedAds() {
    // Consent withdrawn: what was loaded as personalised goes, and is asked for again
    // as non-personalised. A video on screen now finishes as it is.
    if (isInitialized && (inter_ || interLoading_)) RequestInterstitial();
    // A nonzero rewarded_ equal to rewardOwed_ is the video being shown for a reward, and
    // destroying it would lose that reward.
    if ((rewarded_ && rewarded_ != rewardOwed_) || rewardedLoading_) RequestRewarded();
    if (primaryBanner_ || bannerLoading_) showBanner(bannerPosition_, bannerSize_, bannerUnit_);
    if (secondaryStarted_ && secondary().isInitialized()) {
        // loadSecondary destroys the old ad but leaves the ready flag, so the flag is dropped
        // first; otherwise a show could target an ad that is still loading.
        secondaryInterstitialReady = false;
        loadSecondary(AdKind::Interstitial);
        if (secondaryRewarded_ != rewardOwed_) {
            secondaryRewardedReady = false;
            loadSecondary(AdKind::Rewarded);
        }
        loadSecondary(AdKind::Banner);
    }
}

void admanager::onDestroy() {
    if (g_instance.get() != this || !service_) return;
    primary().setEventHandler({});
    secondary().setEventHandler({});
    ads::uninstall();
    g_instance.reset();
}

// Throws when service_ is not set. onCreate sets it, and a discarded copy returns before that
// point.
engine::AdNetwork& admanager::primary() const {
    if (!service_) throw std::runtime_error("admanager has no ad service");
    return service_->primary();
}

engine::AdNetwork& admanager::secondary() const {
    if (!service_) throw std::runtime_error("admanager has no ad service");
    return service_->secondary();
}

// Can be called more than once: secondaryStarted_, isInitialized and primaryStarting_ keep a
// network from being started twice, and a failed primary start clears primaryStarting_, so a later
// call tries again. When the player has not answered, serviceAllows_ stays true and consentChanged
// calls this again.
void admanager::Initialization() {
    serviceAllows_ = true;
    // Neither network hears of the player before they have answered.
    if (!adsAllowed()) {
        engine::logInfo("ads wait for the player's answer on the consent screen");
        return;
    }
    startSecondary();
    if (!isInitialized && !primaryStarting_) {
        primaryStarting_ = true;
        engine::AdNetworkConfig config;
        config.appId = AppID;
        primary().initialize(config);
    }
    RequestRewarded();
}

// Keeps at most one primary interstitial: interLoading_ is the one requested, inter_ the one
// loaded, and 0 means none. Both are destroyed before the new load, and a late report for either
// no longer matches an id. The new ad moves into inter_ when handlePrimary sees its Loaded report.
void admanager::RequestInterstitial() {
    if (interLoading_) primary().destroy(interLoading_);
    if (inter_) primary().destroy(inter_);
    inter_ = 0;
    interLoading_ = primary().load(AdKind::Interstitial, InterstitialAdID);
}

void admanager::RequestRewarded() {
    if (rewardedLoading_) primary().destroy(rewardedLoading_);
    if (rewarded_) primary().destroy(rewarded_);
    rewarded_ = 0;
    rewardedLoading_ = primary().load(AdKind::Rewarded, rewarded_Ad_ID);
}

// One slot per kind holds the secondary ad both while it loads and once it is loaded; for
// full-screen ads the ready flags tell the two apart, and they are left to the caller. The new ad
// is requested first and the old one destroyed after, with the id check covering a network that
// returns the same id again.
void admanager::loadSecondary(AdKind kind) {
    const std::string& unit = kind == AdKind::Interstitial ? _InterstititalAdUnitId
                              : kind == AdKind::Rewarded   ? _RewardAdUnitId
                                                           : _BannerAdUnitId;
    AdId id = kind == AdKind::Banner ? secondary().loadBanner(unit, BannerPosition::Bottom, BannerSize::Standard)
                                     : secondary().load(kind, unit);
    AdId& slot = kind == AdKind::Interstitial ? secondaryInter_
                 : kind == AdKind::Rewarded   ? secondaryRewarded_
                                              : secondaryBanner_;
    if (slot && slot != id) secondary().destroy(slot);
    slot = id;
}

// If both priorities are set, the primary one wins; with neither set nothing is shown. With
// primary priority and no loaded ad (inter_ is 0), it requests one for next time and tries the
// secondary network now, which only starts a load if it is not ready. With secondary priority the
// fallback to the primary shows a loaded ad but requests none.
void admanager::ShowGenericVideoAd() {
    if (!adsAllowed()) return;
    if (PrimaryPriorityInter) {
        if (!inter_) {
            RequestInterstitial();
            ShowSecondaryInterstitial();
        } else if (primary().canShow(inter_)) {
            primary().show(inter_);
        }
    } else if (SecondaryPriorityInter) {
        if (secondaryInterstitialReady) ShowSecondaryInterstitial();
        else ShowPrimaryInterstitial();
    }
}

void admanager::ShowPrimaryInterstitial() {
    if (inter_ && primary().canShow(inter_)) primary().show(inter_);
}

void admanager::ShowSecondaryInterstitial() {
    if (secondaryInterstitialReady && secondaryInter_) {
        secondary().show(secondaryInter_);
    } else {
        engine::logInfo("Interstitial ad not ready at the moment! Please try again later!");
        loadSecondary(AdKind::Interstitial);
    }
}

// Follows the same choice of network as ShowGenericVideoAd. The action is stored before the
// consent check and replaces an earlier one; payReward runs it once the shown video has earned it,
// so finding no video does not run it.
void admanager::ShowRewardedVideAdGeneric(std::function<void()> action) {
    completeAction = std::move(action);
    if (!adsAllowed()) return;
    if (PrimaryPriorityRewarded) {
        if (!rewarded_) {
            RequestRewarded();
            ShowSecondaryRewarded();
        } else if (primary().canShow(rewarded_)) {
            ShowPrimaryRewarded();
        }
    } else if (SecondaryPriorityRewarded) {
        if (secondaryRewardedReady) ShowSecondaryRewarded();
        else ShowPrimaryRewarded();
    }
}

void admanager::ShowPrimaryRewarded() {
    if (rewarded_ && primary().canShow(rewarded_)) {
        // The debt is recorded before the show so that a report about this video, however early,
        // finds its id in rewardOwed_.
        owe(rewarded_);
        primary().show(rewarded_);
    } else {
        RequestRewarded();
        engine::logInfo("Rewarded Video ad not loaded");
    }
}

void admanager::ShowSecondaryRewarded() {
    if (secondaryRewardedReady && secondaryRewarded_) {
        owe(secondaryRewarded_);
        secondary().show(secondaryRewarded_);
    } else {
        engine::logInfo("Rewarded video is not ready at the moment! Please try again later!");
        loadSecondary(AdKind::Rewarded);
    }
}

bool admanager::isRewardAdLoaded() const {
    if (secondaryRewardedReady) return true;
    return rewarded_ && primary().canShow(rewarded_);
}

// One video at a time can be owed. Recording a new one drops the old debt and destroys a video
// held for it, so a later reward for that earlier video pays nothing.
void admanager::owe(AdId video) {
    settleOwed();
    rewardOwed_ = video;
}

// Ends the debt, paid or not. heldForReward_ is nonzero only when a primary video closed before
// its reward came; otherwise rewarded_ still holds the video and the Closed report deals with it.
void admanager::settleOwed() {
    rewardOwed_ = 0;
    if (heldForReward_) primary().destroy(std::exchange(heldForReward_, 0));
}

// The debt is cleared before the action runs, so a repeated reward report no longer matches, and
// an action that starts another video keeps its new debt.
void admanager::payReward() {
    settleOwed();
    if (completeAction) completeAction();
}

void admanager::handle(const AdEvent& e) {
    if (e.network == engine::AdNetworkSlot::Primary) handlePrimary(e);
    else handleSecondary(e);
}

// Reports for ads that were replaced or destroyed match none of the stored ids, so they change no
// ad state and at most reach the log.
void admanager::handlePrimary(const AdEvent& e) {
    switch (e.type) {
        case AdEvent::Type::InitializationComplete:
            isInitialized = true;
            primaryStarting_ = false;
            RequestInterstitial();
            break;
        case AdEvent::Type::InitializationFailed:
            primaryStarting_ = false;
            engine::logWarning("primary ad network: initialization failed: " + e.error);
            break;
        case AdEvent::Type::Loaded:
            if (e.ad == interLoading_) inter_ = std::exchange(interLoading_, 0);
            else if (e.ad == rewardedLoading_) rewarded_ = std::exchange(rewardedLoading_, 0);
            else if (e.ad == bannerLoading_) {
                primaryBanner_ = std::exchange(bannerLoading_, 0);
                primary().show(primaryBanner_);
            }
            break;
        case AdEvent::Type::FailedToLoad:
            if (e.ad == interLoading_) interLoading_ = 0;
            else if (e.ad == rewardedLoading_) rewardedLoading_ = 0;
            else if (e.ad == bannerLoading_) bannerLoading_ = 0;
            engine::logWarning(std::string("primary ad network: ") + engine::adKindName(e.kind) + " failed to load: " + e.error);
            break;
        case AdEvent::Type::ShowFailed:
            if (e.ad == rewardOwed_) settleOwed();
            engine::logWarning(std::string("primary ad network: ") + engine::adKindName(e.kind) + " failed to show: " + e.error);
            break;
        case AdEvent::Type::RewardEarned:
            // The network's own figure is not what the player gets: the game pays its reward
            // itself, and says how much once it has.
            engine::logInfo("reward earned (the ad network reports " + std::to_string(e.rewardAmount) + " " + e.rewardType +
                            "; the game pays its own amount)");
            // rewardOwed_ is 0 when nothing is owed, so a report without an ad id would match it
            // but for the first test.
            if (e.ad != 0 && e.ad == rewardOwed_) payReward();
            break;
        case AdEvent::Type::Closed:
            if (e.ad == inter_) {
                RequestInterstitial();
            } else if (e.ad == rewarded_) {
                // Networks report the reward before or after the close; the video shown
                // is kept until its reward comes, so a late one is still heard.
                if (e.ad == rewardOwed_) heldForReward_ = std::exchange(rewarded_, 0);
                // With video 7 owed and closed first, heldForReward_ is now 7 and rewarded_ is 0,
                // so this loads the next video without destroying 7; the reward then pays and
                // destroys it. If the reward came first, nothing is owed, rewarded_ is still 7,
                // and this call destroys it.
                RequestRewarded();
            }
            break;
        case AdEvent::Type::ShowCompleted:
            // A completed primary video does not pay here; RewardEarned does that. A skipped one
            // earns nothing, so the debt ends and a video already held is destroyed.
            if (e.ad == rewardOwed_ && e.completion == engine::AdCompletion::Skipped) settleOwed();
            break;
        case AdEvent::Type::ShowStarted: break;
    }
}

// The secondary network pays on ShowCompleted when the video ran to its end, and its RewardEarned
// and Closed reports are ignored, so a video pays once. Used ads are replaced from ShowCompleted
// too, whether watched or skipped.
void admanager::handleSecondary(const AdEvent& e) {
    switch (e.type) {
        case AdEvent::Type::InitializationComplete:
            loadSecondary(AdKind::Interstitial);
            loadSecondary(AdKind::Rewarded);
            loadSecondary(AdKind::Banner);
            break;
        case AdEvent::Type::InitializationFailed:
            engine::logWarning("secondary ad network: initialization failed: " + e.error);
            break;
        case AdEvent::Type::Loaded:
            if (e.ad == secondaryBanner_) secondary().show(secondaryBanner_);
            else if (e.ad == secondaryInter_) secondaryInterstitialReady = true;
            else if (e.ad == secondaryRewarded_) secondaryRewardedReady = true;
            break;
        case AdEvent::Type::FailedToLoad:
            engine::logWarning(std::string("secondary ad network: ") + engine::adKindName(e.kind) +
                               " failed to load: " + e.error);
            break;
        case AdEvent::Type::ShowFailed:
            if (e.ad == rewardOwed_) rewardOwed_ = 0;
            engine::logWarning(std::string("secondary ad network: ") + engine::adKindName(e.kind) +
                               " failed to show: " + e.error);
            break;
        case AdEvent::Type::ShowCompleted:
            if (e.ad != 0 && e.ad == secondaryRewarded_) {
                if (e.completion == engine::AdCompletion::Completed && e.ad == rewardOwed_) payReward();
                if (e.ad == rewardOwed_) rewardOwed_ = 0;
                secondaryRewardedReady = false;
                loadSecondary(AdKind::Rewarded);
            } else if (e.ad != 0 && e.ad == secondaryInter_) {
                secondaryInterstitialReady = false;
                loadSecondary(AdKind::Interstitial);
            }
            break;
        case AdEvent::Type::ShowStarted:
        case AdEvent::Type::Closed:
        case AdEvent::Type::RewardEarned: break;
    }
}

// One primary banner is kept at a time, loading or shown. The old one is destroyed at once and the
// new one appears when its Loaded report arrives, so there is a gap between them. Position, size
// and unit are remembered for hideBanner and replacePersonalisedAds.
void admanager::showBanner(BannerPosition position, BannerSize size, const std::string& unit) {
    if (!adsAllowed()) return;
    if (bannerLoading_) primary().destroy(bannerLoading_);
    if (primaryBanner_) primary().destroy(primaryBanner_);
    primaryBanner_ = 0;
    bannerPosition_ = position;
    bannerSize_ = size;
    bannerUnit_ = unit;
    bannerLoading_ = primary().loadBanner(unit, position, size);
}

// Hides only the banner last requested, matched by position and size. After showBannerAdTopCentre
// and then showbannerbottomLeft, hideBannerTopCentre does nothing, since the stored position is
// BottomLeft. A banner still loading is destroyed too, so it does not pop up later.
void admanager::hideBanner(BannerPosition position, BannerSize size) {
    if (bannerPosition_ != position || bannerSize_ != size) return;
    if (bannerLoading_) primary().destroy(std::exchange(bannerLoading_, 0));
    if (primaryBanner_) {
        primary().hideBanner(primaryBanner_);
        primary().destroy(std::exchange(primaryBanner_, 0));
    }
}

void admanager::showbannerbottomLeft() { showBanner(BannerPosition::BottomLeft, BannerSize::Standard, bannerAdId1); }
void admanager::showbannerbottomRight() { showBanner(BannerPosition::BottomRight, BannerSize::Standard, bannerAdId2); }
void admanager::showbannerTopLeft() { showBanner(BannerPosition::TopLeft, BannerSize::Standard, bannerAdId3); }
void admanager::showbannerTopRight() { showBanner(BannerPosition::TopRight, BannerSize::Standard, bannerAdId4); }
// The centred banners share units with the corners: top centre uses bannerAdId3 like top left,
// bottom centre uses bannerAdId1 like bottom left.
void admanager::showBannerAdTopCentre() { showBanner(BannerPosition::Top, BannerSize::Standard, bannerAdId3); }
void admanager::showBannerAdBottomCentre() { showBanner(BannerPosition::Bottom, BannerSize::Standard, bannerAdId1); }
void admanager::showBoxBanner() { showBanner(positionOf(boxbannerpos), BannerSize::Box, bannerAdId5); }

// Maps 0 to 7 to a place and stores it in boxbannerpos, so later showBoxBanner calls use it too: 2
// gives Top, 7 gives TopRight. An index outside the table, such as -1 or 8, keeps the stored place
// and still asks for the banner. Center is not in the table.
void admanager::ShowBoxBanner(int i) {
    static constexpr std::array<BannerBoxPos, 8> kByIndex = {
        BannerBoxPos::CenterLeft, BannerBoxPos::CenterRight, BannerBoxPos::Top,     BannerBoxPos::Bottom,
        BannerBoxPos::bottomleft, BannerBoxPos::bottomRight, BannerBoxPos::TopLeft, BannerBoxPos::TopRight};
    if (i >= 0 && i < int(kByIndex.size())) boxbannerpos = kByIndex[size_t(i)];
    showBoxBanner();
}

void admanager::hideBottomLeftBanner() { hideBanner(BannerPosition::BottomLeft, BannerSize::Standard); }
void admanager::hideBottomRightBanner() { hideBanner(BannerPosition::BottomRight, BannerSize::Standard); }
void admanager::hideTopLeftBanner() { hideBanner(BannerPosition::TopLeft, BannerSize::Standard); }
void admanager::hideTopRightBanner() { hideBanner(BannerPosition::TopRight, BannerSize::Standard); }
void admanager::hideBannerTopCentre() { hideBanner(BannerPosition::Top, BannerSize::Standard); }
void admanager::hideBannerBottomCentre() { hideBanner(BannerPosition::Bottom, BannerSize::Standard); }
// Takes the position from the last request rather than from boxbannerpos, which may have changed
// since, and does nothing when the last banner was a standard one.
void admanager::hideBoxBanner() {
    if (bannerSize_ == BannerSize::Box) hideBanner(bannerPosition_, BannerSize::Box);
}

/*
 * Checks how the ad manager chooses between two networks, pays rewards, places banners and obeys
 * the player's consent. Most tests use fake networks that record the calls made to them and report
 * an event when the test emits one. Such a report is queued and takes effect at the next drain of
 * the main thread queue, so a test decides exactly when the manager learns of it. The consent
 * tests run against the local networks instead, which answer by themselves and remember whether an
 * ad was requested as personalised. Services are installed before the manager is created and taken
 * out after its scene is destroyed.
 */
#include "services/admanager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "FakeAdService.h"
#include "core/GameTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "services/AdServices.h"
#include "services/Consent.h"
#include "services/LocalAdService.h"

using engine::AdCompletion;
using engine::AdKind;
using Type = engine::AdEvent::Type;

namespace {

struct AdManagerTest : ::testing::Test {
    game_test::FreshRun run;
    engine::LogCapture log;
    // Declared ahead of the two references below, which bind to networks inside it while the
    // fixture is being constructed.
    std::shared_ptr<fake_ads::Service> service = std::make_shared<fake_ads::Service>();
    fake_ads::Network& primary = service->primaryNet;
    fake_ads::Network& secondary = service->secondaryNet;
    std::unique_ptr<engine::Scene> scene;
    admanager* ads = nullptr;

    void SetUp() override {
        // Throws out work left in the shared queue before the new services are in place.
        engine::MainThreadQueue::main().drain();
        AdServices::install(service, std::make_shared<fake_ads::Consent>());
        // The player has accepted; the consent tests below say otherwise.
        engine::Storage::get().setInt("ConsentValue", 2);
        scene = std::make_unique<engine::Scene>();
        ads = scene->createObject("AdManager")->addComponent<admanager>();
        // Each test sets the priority it is about.
        ads->PrimaryPriorityInter = ads->SecondaryPriorityInter = false;
        ads->PrimaryPriorityRewarded = ads->SecondaryPriorityRewarded = false;
        scene->step(1 / 60.f);
    }
    void TearDown() override {
        // Destroying the scene before the drain means reports left over from the test reach no
        // manager. The services are removed when nothing uses them any more.
        scene.reset();
        engine::MainThreadQueue::main().drain();
        AdServices::install(nullptr, nullptr);
    }

    // What a network reports reaches the wrapper at the next drain of the main queue.
    void report(fake_ads::Network& net, Type type, engine::AdId ad = 0, AdKind kind = AdKind::Interstitial,
                AdCompletion completion = AdCompletion::Completed) {
        // Emitting alone changes nothing in the manager. Tests that need a report to stay queued
        // call emit directly.
        net.emit(type, ad, kind, completion);
        engine::MainThreadQueue::main().drain();
    }
    // Brings the secondary network up with its three units loaded.
    void secondaryReady(bool inter = true, bool rewarded = true) {
        ads->Initialization();  // the consent service's go starts both networks
        // Has to come before the Loaded reports: the units are asked for when initialization
        // completes, and lastLoad finds their ids from those requests.
        report(secondary, Type::InitializationComplete);
        // Passing false leaves the load unanswered, so the unit exists but is not ready.
        if (inter) report(secondary, Type::Loaded, secondary.lastLoad(AdKind::Interstitial), AdKind::Interstitial);
        if (rewarded) report(secondary, Type::Loaded, secondary.lastLoad(AdKind::Rewarded), AdKind::Rewarded);
    }
    // Starts the primary network and loads its interstitial and rewarded ad.
    void primaryReady(bool inter = true, bool rewarded = true) {
        // May follow secondaryReady(), which has made this call already: a repeated call does not
        // initialize the primary again.
        ads->Initialization();
        report(primary, Type::InitializationComplete);
        if (inter) report(primary, Type::Loaded, primary.lastLoad(AdKind::Interstitial), AdKind::Interstitial);
        if (rewarded) report(primary, Type::Loaded, primary.lastLoad(AdKind::Rewarded), AdKind::Rewarded);
    }
};

TEST_F(AdManagerTest, TheSecondaryNetworkStartsWithTheConsentServicesGoAndReportsItsUnitsReady) {
    EXPECT_TRUE(secondary.made("initialize").empty()) << "both networks wait for consent";
    EXPECT_TRUE(primary.made("initialize").empty());
    ads->Initialization();
    ASSERT_EQ(secondary.made("initialize").size(), 1u);
    EXPECT_EQ(secondary.config.appId, "tellerrush-secondary-game");
    EXPECT_TRUE(secondary.config.testMode);
    // From here on the recorded calls are just those that the completed initialization sets off.
    secondary.clearCalls();

    report(secondary, Type::InitializationComplete);
    auto loads = secondary.made("load");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].unit, "secondary-interstitial");
    EXPECT_EQ(loads[1].unit, "secondary-rewarded");
    ASSERT_EQ(secondary.made("loadBanner").size(), 1u);

    report(secondary, Type::Loaded, secondary.lastLoad(AdKind::Banner), AdKind::Banner);
    ASSERT_EQ(secondary.made("show").size(), 1u) << "the banner shows as soon as it is loaded";
    // The loaded banner does not touch the ready flags of the other two units; each flag waits for
    // its own unit's report.
    EXPECT_FALSE(ads->secondaryInterstitialReady);
    report(secondary, Type::Loaded, loads[0].ad, AdKind::Interstitial);
    EXPECT_TRUE(ads->secondaryInterstitialReady);
    EXPECT_FALSE(ads->secondaryRewardedReady);
    report(secondary, Type::Loaded, loads[1].ad, AdKind::Rewarded);
    EXPECT_TRUE(ads->secondaryRewardedReady);
}

TEST_F(AdManagerTest, TheShippedSettingsLeaveInterstitialsOffAndServeRewardedVideosFromThePrimary) {
    // The fixture has cleared the flags of its own manager, so the defaults can be read only from
    // a new one. The old one must go first, because a second copy beside it would remove itself.
    scene.reset();  // the wrapper of the fixture goes with its scene
    scene = std::make_unique<engine::Scene>();
    admanager* fresh = scene->createObject("AdManager")->addComponent<admanager>();
    EXPECT_FALSE(fresh->PrimaryPriorityInter);
    EXPECT_FALSE(fresh->SecondaryPriorityInter);
    EXPECT_TRUE(fresh->PrimaryPriorityRewarded);
    EXPECT_FALSE(fresh->SecondaryPriorityRewarded);
}

TEST_F(AdManagerTest, InitializationStartsThePrimaryOnceAndAlwaysAsksForARewardedAd) {
    ads->Initialization();
    ads->Initialization();
    EXPECT_EQ(primary.made("initialize").size(), 1u);
    EXPECT_EQ(primary.config.appId, "tellerrush-primary-app");
    auto loads = primary.made("load");
    // Two calls give two rewarded loads but one initialize. The interstitial is not among them, as
    // it is asked for once initialization has completed.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].kind, AdKind::Rewarded);
    EXPECT_EQ(loads[1].unit, "primary-rewarded");
    // A new request for a kind destroys the ad of that kind asked for before.
    ASSERT_EQ(primary.made("destroy").size(), 1u);
    EXPECT_EQ(primary.made("destroy")[0].ad, loads[0].ad);

    report(primary, Type::InitializationComplete);
    EXPECT_TRUE(ads->isInitialized);
    EXPECT_EQ(primary.lastLoad(AdKind::Interstitial), primary.made("load").back().ad);
    EXPECT_EQ(primary.made("load").back().unit, "primary-interstitial");

    // The call is harmless after a completed initialization too: the count of initialize calls
    // stays at one.
    ads->Initialization();
    EXPECT_EQ(primary.made("initialize").size(), 1u);
}

TEST_F(AdManagerTest, APrimaryThatFailsToStartShowsNothingAndSaysWhy) {
    ads->PrimaryPriorityInter = true;
    ads->Initialization();
    report(primary, Type::InitializationFailed);
    EXPECT_FALSE(ads->isInitialized);
    EXPECT_TRUE(log.contains("initialization failed"));
    // The flag favours the primary, but with its start failed there is no ad to show, so the call
    // must end without a show.
    ads->ShowGenericVideoAd();
    EXPECT_TRUE(primary.made("show").empty());
}

// One routing situation and its outcome. The two load flags at the end describe what the show call
// itself asks for, not the loads made while the networks came up.
struct InterCase {
    const char* name;
    bool primaryFlag, secondaryFlag;
    bool primaryLoaded, primaryShowable, secondaryReady;
    const char* shownBy;  // "primary", "secondary" or ""
    bool primaryRequested, secondaryReloaded;
};

class InterstitialRouting : public AdManagerTest, public ::testing::WithParamInterface<InterCase> {};

TEST_P(InterstitialRouting, FollowsThePriorityFlags) {
    const InterCase& c = GetParam();
    ads->PrimaryPriorityInter = c.primaryFlag;
    ads->SecondaryPriorityInter = c.secondaryFlag;
    // Both networks are brought up in each case, with their rewarded units left unanswered, so
    // that the interstitials alone decide.
    secondaryReady(c.secondaryReady, false);
    primaryReady(c.primaryLoaded, false);
    engine::AdId inter = primary.lastLoad(AdKind::Interstitial);
    // An ad that reported Loaded can still refuse to show. It is marked so after the load, and
    // just when there was one.
    if (c.primaryLoaded && !c.primaryShowable) primary.makeUnshowable(inter);
    // Drops the loads of the setup, so a load found below was caused by the show call.
    primary.clearCalls();
    secondary.clearCalls();

    ads->ShowGenericVideoAd();

    std::string shownBy = !primary.made("show").empty() ? "primary" : !secondary.made("show").empty() ? "secondary" : "";
    EXPECT_EQ(shownBy, c.shownBy);
    if (shownBy == "primary") {
        EXPECT_EQ(primary.made("show")[0].ad, inter);
    }
    // A primary without an ad is asked for one whether or not the secondary steps in, so the
    // request and the show are checked separately.
    EXPECT_EQ(!primary.made("load").empty(), c.primaryRequested);
    EXPECT_EQ(!secondary.made("load").empty(), c.secondaryReloaded);
    // The message and the secondary's reload go together: both happen when the primary is
    // preferred and neither network has an ad.
    EXPECT_EQ(log.contains("Interstitial ad not ready at the moment! Please try again later!"), c.secondaryReloaded);
}

// The fallback is not symmetric. With the primary preferred and nothing loaded, both networks are
// asked for a new ad; with the secondary preferred and nothing loaded, neither is. A primary ad
// that is loaded but cannot be shown stops the call, even though the secondary is ready. The case
// names become part of the test names, so they have to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    AdManager, InterstitialRouting,
    ::testing::Values(
        InterCase{"NeitherFlagShowsNothing", false, false, true, true, true, "", false, false},
        InterCase{"PrimaryShowsItsLoadedAd", true, false, true, true, true, "primary", false, false},
        InterCase{"PrimaryLoadedButNotShowableDoesNothing", true, false, true, false, true, "", false, false},
        InterCase{"PrimaryWithoutAdAsksForOneAndFallsBackToSecondary", true, false, false, false, true, "secondary", true, false},
        InterCase{"PrimaryWithoutAdAndSecondaryNotReadyReloadsTheSecondary", true, false, false, false, false, "", true, true},
        InterCase{"SecondaryShowsWhenReady", false, true, true, true, true, "secondary", false, false},
        InterCase{"SecondaryNotReadyFallsBackToThePrimary", false, true, true, true, false, "primary", false, false},
        InterCase{"SecondaryNotReadyAndNoPrimaryShowsNothing", false, true, false, false, false, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, AClosedPrimaryAdIsReplacedByANewOneOfItsKind) {
    ads->PrimaryPriorityInter = true;
    primaryReady();
    engine::AdId inter = primary.lastLoad(AdKind::Interstitial);
    ads->ShowGenericVideoAd();
    ASSERT_EQ(primary.made("show").size(), 1u);
    // The close triggers the replacement: the manager asks for a new interstitial and destroys the
    // one that was shown.
    report(primary, Type::Closed, inter, AdKind::Interstitial);
    EXPECT_NE(primary.lastLoad(AdKind::Interstitial), inter);
    EXPECT_EQ(primary.made("destroy").back().ad, inter);
}

TEST_F(AdManagerTest, AFailedLoadOrShowIsOnlyLogged) {
    ads->PrimaryPriorityInter = true;
    ads->Initialization();
    report(primary, Type::InitializationComplete);
    // A failed load is not retried by itself. The next attempt to show finds no ad and asks for
    // one, which the single load below confirms.
    report(primary, Type::FailedToLoad, primary.lastLoad(AdKind::Interstitial), AdKind::Interstitial);
    EXPECT_TRUE(log.contains("interstitial failed to load"));
    primary.clearCalls();
    ads->ShowGenericVideoAd();  // no interstitial exists: a new one is asked for
    EXPECT_EQ(primary.made("load").size(), 1u);
    report(primary, Type::Loaded, primary.lastLoad(AdKind::Interstitial), AdKind::Interstitial);
    ads->ShowGenericVideoAd();
    report(primary, Type::ShowFailed, primary.lastLoad(AdKind::Interstitial), AdKind::Interstitial);
    EXPECT_TRUE(log.contains("interstitial failed to show"));
}

// Like the interstitial cases, but with the message expected in the log in place of the load
// requests.
struct RewardCase {
    const char* name;
    bool primaryFlag, secondaryFlag;
    bool primaryLoaded, secondaryReady;
    const char* shownBy;
    const char* logLine;  // "" for none
};

class RewardedRouting : public AdManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedRouting, FollowsThePriorityFlagsAndPaysOnlyAWatchedVideo) {
    const RewardCase& c = GetParam();
    ads->PrimaryPriorityRewarded = c.primaryFlag;
    ads->SecondaryPriorityRewarded = c.secondaryFlag;
    secondaryReady(false, c.secondaryReady);
    primaryReady(false, c.primaryLoaded);
    primary.clearCalls();
    secondary.clearCalls();
    int paid = 0;

    ads->ShowRewardedVideAdGeneric([&] { ++paid; });

    std::string shownBy = !primary.made("show").empty() ? "primary" : !secondary.made("show").empty() ? "secondary" : "";
    EXPECT_EQ(shownBy, c.shownBy);
    // Looks at the first character, so a row with an empty text checks nothing about the log.
    if (*c.logLine) {
        EXPECT_TRUE(log.contains(c.logLine));
    }
    // The two networks say in different ways that a video was watched: the primary with
    // RewardEarned, the secondary with ShowCompleted, whose completion defaults to Completed in
    // report(). The reward has to be paid for either one.
    if (shownBy == "primary") report(primary, Type::RewardEarned, primary.made("show")[0].ad, AdKind::Rewarded);
    if (shownBy == "secondary") report(secondary, Type::ShowCompleted, secondary.made("show")[0].ad, AdKind::Rewarded);
    EXPECT_EQ(paid, shownBy.empty() ? 0 : 1);
}

// Here either network falls back to the other. With no video on either side the message depends on
// which one was preferred, so the two rows expect different texts.
INSTANTIATE_TEST_SUITE_P(
    AdManager, RewardedRouting,
    ::testing::Values(RewardCase{"NeitherFlagShowsNothing", false, false, true, true, "", ""},
                      RewardCase{"PrimaryShowsItsLoadedVideo", true, false, true, true, "primary", ""},
                      RewardCase{"PrimaryWithoutVideoFallsBackToSecondary", true, false, false, true, "secondary", ""},
                      RewardCase{"PrimaryWithoutVideoAndSecondaryNotReady", true, false, false, false, "",
                                 "Rewarded video is not ready at the moment! Please try again later!"},
                      RewardCase{"SecondaryShowsWhenReady", false, true, true, true, "secondary", ""},
                      RewardCase{"SecondaryNotReadyFallsBackToThePrimary", false, true, true, false, "primary", ""},
                      RewardCase{"SecondaryNotReadyAndNoPrimaryVideo", false, true, false, false, "",
                                 "Rewarded Video ad not loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, TheRewardRunsOnceOnTheMainThreadWhicheverThreadReportsIt) {
    ads->PrimaryPriorityRewarded = true;
    primaryReady(false, true);
    engine::AdId video = primary.lastLoad(AdKind::Rewarded);
    // Filled by the reward callback without a lock. That works because the callback runs during a
    // drain on this thread, not on the threads that report.
    std::vector<std::thread::id> paidOn;
    ads->ShowRewardedVideAdGeneric([&] { paidOn.push_back(std::this_thread::get_id()); });
    ASSERT_EQ(primary.made("show").size(), 1u);

    // The network reports twice, from two threads of its own, at the same time.
    std::thread a([&] { primary.emit(Type::RewardEarned, video, AdKind::Rewarded); });
    std::thread b([&] { primary.emit(Type::RewardEarned, video, AdKind::Rewarded); });
    // Both threads are finished before the drain, so both reports are in the queue and the single
    // payment comes from the manager ignoring the second.
    a.join();
    b.join();
    EXPECT_TRUE(paidOn.empty()) << "nothing runs before the main thread takes the reports";
    engine::MainThreadQueue::main().drain();
    ASSERT_EQ(paidOn.size(), 1u);
    EXPECT_EQ(paidOn[0], std::this_thread::get_id());

    // Closing the video, and a second late reward for it, pay nothing more.
    std::thread c([&] {
        // Sent from one thread, so the close is queued ahead of the late reward.
        primary.emit(Type::Closed, video, AdKind::Rewarded);
        primary.emit(Type::RewardEarned, video, AdKind::Rewarded);
    });
    c.join();
    engine::MainThreadQueue::main().drain();
    EXPECT_EQ(paidOn.size(), 1u);
    EXPECT_NE(primary.lastLoad(AdKind::Rewarded), video) << "the next video is asked for on close";
}

TEST_F(AdManagerTest, ASkippedFailedOrClosedEarlyVideoPaysNothing) {
    ads->SecondaryPriorityRewarded = true;
    secondaryReady(false, true);
    int paid = 0;

    // Secondary, skipped: no reward, and the unit loads again.
    engine::AdId first = secondary.lastLoad(AdKind::Rewarded);
    // The callback belongs to this one show. A skipped completion drops it, and the next show has
    // to bring its own.
    ads->ShowRewardedVideAdGeneric([&] { ++paid; });
    report(secondary, Type::ShowCompleted, first, AdKind::Rewarded, AdCompletion::Skipped);
    EXPECT_EQ(paid, 0);
    // The flag stays down until the replacement reports Loaded, although that load has already
    // been asked for.
    EXPECT_FALSE(ads->secondaryRewardedReady);
    EXPECT_NE(secondary.lastLoad(AdKind::Rewarded), first);

    // Secondary, failed to show: nothing, even when it later says it completed.
    engine::AdId second = secondary.lastLoad(AdKind::Rewarded);
    report(secondary, Type::Loaded, second, AdKind::Rewarded);
    ads->ShowRewardedVideAdGeneric([&] { ++paid; });
    report(secondary, Type::ShowFailed, second, AdKind::Rewarded);
    // The failed show has already given up the callback, so a completion that arrives for the same
    // ad finds nothing to pay.
    report(secondary, Type::ShowCompleted, second, AdKind::Rewarded);
    EXPECT_EQ(paid, 0);

    // Primary, skipped and closed: nothing, even if a reward is reported after.
    ads->SecondaryPriorityRewarded = false;
    ads->PrimaryPriorityRewarded = true;
    primaryReady(false, true);
    engine::AdId video = primary.lastLoad(AdKind::Rewarded);
    ads->ShowRewardedVideAdGeneric([&] { ++paid; });
    // The skip is what forfeits the reward. Without it, a reward that comes after the close is
    // still paid, as the next test shows.
    report(primary, Type::ShowCompleted, video, AdKind::Rewarded, AdCompletion::Skipped);
    report(primary, Type::Closed, video, AdKind::Rewarded);
    report(primary, Type::RewardEarned, video, AdKind::Rewarded);
    EXPECT_EQ(paid, 0);
}

TEST_F(AdManagerTest, TheRewardIsPaidOnceWhetherItComesBeforeOrAfterTheClose) {
    ads->PrimaryPriorityRewarded = true;
    for (bool closedFirst : {false, true}) {
        SCOPED_TRACE(closedFirst ? "closed first" : "reward first");
        // Brings up a fresh rewarded ad for each pass, since the one from the pass before has been
        // shown and replaced.
        primaryReady(false, true);
        engine::AdId video = primary.lastLoad(AdKind::Rewarded);
        int paid = 0;
        ads->ShowRewardedVideAdGeneric([&] { ++paid; });
        ASSERT_EQ(primary.made("show").back().ad, video);
        // With the close first, the manager has already asked for the next video when the reward
        // comes. The reward must still be matched to the video that was shown, not to the newest
        // one.
        if (closedFirst) report(primary, Type::Closed, video, AdKind::Rewarded);
        report(primary, Type::RewardEarned, video, AdKind::Rewarded);
        if (!closedFirst) report(primary, Type::Closed, video, AdKind::Rewarded);
        // Sent in both passes as a duplicate, so paid would be 2 if a reward could be collected
        // twice.
        report(primary, Type::RewardEarned, video, AdKind::Rewarded);
        EXPECT_EQ(paid, 1);
        EXPECT_NE(primary.lastLoad(AdKind::Rewarded), video) << "the next video is asked for on close";
        EXPECT_EQ(primary.made("destroy").back().ad, video) << "the video shown goes once it has paid";
    }
}

TEST_F(AdManagerTest, ASecondaryInterstitialLoadsAgainAfterItsShowHoweverItEnded) {
    ads->SecondaryPriorityInter = true;
    secondaryReady(true, false);
    engine::AdId inter = secondary.lastLoad(AdKind::Interstitial);
    ads->ShowGenericVideoAd();
    // A skipped show is used on purpose: the reload must not depend on the interstitial having
    // been watched to its end.
    report(secondary, Type::ShowCompleted, inter, AdKind::Interstitial, AdCompletion::Skipped);
    EXPECT_FALSE(ads->secondaryInterstitialReady);
    EXPECT_NE(secondary.lastLoad(AdKind::Interstitial), inter);
}

TEST_F(AdManagerTest, ReportsArrivingAfterTheWrapperIsGoneAreDropped) {
    ads->PrimaryPriorityRewarded = true;
    primaryReady(false, true);
    int paid = 0;
    ads->ShowRewardedVideAdGeneric([&] { ++paid; });
    engine::AdId video = primary.lastLoad(AdKind::Rewarded);
    primary.emit(Type::RewardEarned, video, AdKind::Rewarded);  // queued, not yet taken
    // The manager is destroyed while the reward is waiting in the queue. The queued report
    // outlives it and must neither reach it nor run the callback.
    scene.reset();
    engine::MainThreadQueue::main().drain();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(admanager::Instance(), nullptr);
}

// The operation to show and the one to hide are given by name, because the test calls them through
// invoke().
struct BannerCase {
    const char* op;
    int boxIndex;  // for ShowBoxBanner; -1 for the others
    engine::BannerPosition position;
    engine::BannerSize size;
    const char* unit;
    const char* hide;
};

TEST_F(AdManagerTest, BannersLoadAtTheirPlaceShowWhenLoadedAndHideOnlyWhereTheyAre) {
    using P = engine::BannerPosition;
    using S = engine::BannerSize;
    // Some places share a unit: top left and top centre use the third, bottom left and bottom
    // centre the first. The box keeps the fifth wherever it goes. The rows depend on their order,
    // as index 8 expects the top right position that index 7 has just set.
    const BannerCase cases[] = {
        {"showbannerbottomLeft", -1, P::BottomLeft, S::Standard, "primary-banner-1", "hideBottomLeftBanner"},
        {"showbannerbottomRight", -1, P::BottomRight, S::Standard, "primary-banner-2", "hideBottomRightBanner"},
        {"showbannerTopLeft", -1, P::TopLeft, S::Standard, "primary-banner-3", "hideTopLeftBanner"},
        {"showbannerTopRight", -1, P::TopRight, S::Standard, "primary-banner-4", "hideTopRightBanner"},
        {"showBannerAdTopCentre", -1, P::Top, S::Standard, "primary-banner-3", "hideBannerTopCentre"},
        {"showBannerAdBottomCentre", -1, P::Bottom, S::Standard, "primary-banner-1", "hideBannerBottomCentre"},
        {"showBoxBanner", -1, P::Center, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 0, P::CenterLeft, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 1, P::CenterRight, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 2, P::Top, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 3, P::Bottom, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 4, P::BottomLeft, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 5, P::BottomRight, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 6, P::TopLeft, S::Box, "primary-banner-5", "hideBoxBanner"},
        {"ShowBoxBanner", 7, P::TopRight, S::Box, "primary-banner-5", "hideBoxBanner"},
        // Beyond the table the box stays where the last one was.
        {"ShowBoxBanner", 8, P::TopRight, S::Box, "primary-banner-5", "hideBoxBanner"},
    };
    // Completion is never reported here, and the banners are requested all the same.
    ads->Initialization();
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.boxIndex));
        primary.clearCalls();
        // A row with index -1 calls its operation without an argument. The assertion also catches
        // an operation name that the manager does not know.
        ASSERT_TRUE(ads->invoke(c.op, c.boxIndex >= 0 ? engine::OpArg::ofInt(c.boxIndex) : engine::OpArg::none()));
        auto loads = primary.made("loadBanner");
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].position, c.position);
        EXPECT_EQ(loads[0].size, c.size);
        EXPECT_EQ(loads[0].unit, c.unit);
        // The banner goes up in answer to this report; the operation above only loads it.
        report(primary, Type::Loaded, loads[0].ad, AdKind::Banner);
        ASSERT_EQ(primary.made("show").size(), 1u);
        EXPECT_EQ(ads->primaryBanner(), loads[0].ad);

        // Hiding another place leaves it; hiding its own place takes it down.
        const char* other = std::string(c.hide) == "hideTopLeftBanner" ? "hideBottomRightBanner" : "hideTopLeftBanner";
        // The other place is top left, or bottom right when top left is the row's own. For the box
        // at index 6, which sits top left, this also shows that the corner's hide leaves a box
        // alone: a box goes down through hideBoxBanner.
        ads->invoke(other);
        EXPECT_EQ(ads->primaryBanner(), loads[0].ad);
        ads->invoke(c.hide);
        EXPECT_EQ(ads->primaryBanner(), 0u);
        // Two hide operations were invoked, but one call reached the network, so hiding the wrong
        // place did not touch it.
        EXPECT_EQ(primary.made("hide").size(), 1u);
    }

    // One banner at a time: a new one destroys the one up.
    ads->showbannerTopLeft();
    engine::AdId first = primary.lastLoad(AdKind::Banner);
    report(primary, Type::Loaded, first, AdKind::Banner);
    ads->showbannerTopRight();
    EXPECT_EQ(primary.made("destroy").back().ad, first);
}

TEST_F(AdManagerTest, ASecondCopyRemovesItselfAndTheFirstStaysTheInstance) {
    engine::SceneObject* copy = scene->createObject("AdManager2");
    // The reference becomes empty when the component is destroyed. A plain pointer could not be
    // tested after the copy has removed itself.
    engine::Ref<admanager> second(copy->addComponent<admanager>());
    scene->step(1 / 60.f);
    EXPECT_FALSE(second) << "the copy is gone";
    EXPECT_EQ(admanager::Instance(), ads);
    ads->Initialization();
    // One initialize call shows that the copy has left nothing behind that would start the network
    // a second time.
    EXPECT_EQ(secondary.made("initialize").size(), 1u);
}

// The player's answer against both stand-in networks: with none nothing is asked for or
// shown; an accept gets personalised ads, a decline non-personalised ones, and a
// withdrawal (an accept, then "Change your privacy choices?") non-personalised ones
// from that moment, the ads loaded before it asked for again.
enum class Answer { None, Accepted, Declined, Withdrawn };
struct GateCase {
    const char* name;
    Answer answer;
    AdKind kind;
};

// Uses the local networks because they keep, for each ad, whether it was requested as
// personalised. The consent service is still a fake, so the player's stored answer is what varies
// between the cases.
class ConsentGate : public ::testing::TestWithParam<GateCase> {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    std::shared_ptr<services::LocalAdService> service;
    std::unique_ptr<engine::Scene> scene;
    admanager* ads = nullptr;

    void SetUp() override {
        services::LocalAdNetworkSettings quick;
        quick.latencySeconds = 0.005;
        // An ad has to be still on screen when its id is read, which is at least the 150 ms of
        // settle() after the show.
        quick.showSeconds = 60;  // stays up while the test looks
        service = std::make_shared<services::LocalAdService>(quick, quick);
        AdServices::install(service, std::make_shared<fake_ads::Consent>());
    }
    void TearDown() override {
        scene.reset();
        engine::MainThreadQueue::main().drain();
        AdServices::install(nullptr, nullptr);
    }
    // Lets the stand-ins answer for a while.
    static void settle() {
        // Keeps draining for a fixed time instead of waiting for one event. An answer can lead to
        // a further request, such as a load after initialization, and the case without consent has
        // no event to wait for at all.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < end) {
            engine::MainThreadQueue::main().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    services::LocalAdNetwork& net(engine::AdNetworkSlot slot) { return service->local(slot); }
    // Shows one ad of the case's kind from `slot`; the ad up afterwards (0: none).
    engine::AdId showFrom(engine::AdNetworkSlot slot, AdKind kind) {
        // Points the flags for both full-screen kinds at one network, so the ad that appears comes
        // from the slot asked about and not from the other by preference.
        bool primaryFirst = slot == engine::AdNetworkSlot::Primary;
        ads->PrimaryPriorityInter = ads->PrimaryPriorityRewarded = primaryFirst;
        ads->SecondaryPriorityInter = ads->SecondaryPriorityRewarded = !primaryFirst;
        if (kind == AdKind::Interstitial) ads->ShowGenericVideoAd();
        if (kind == AdKind::Rewarded) ads->ShowRewardedVideAdGeneric([] {});
        if (kind == AdKind::Banner && primaryFirst) ads->showbannerTopLeft();
        // The show is answered on the network's thread, so the state is read after a pause.
        settle();
        // The secondary's banner goes up by itself once loaded.
        return kind == AdKind::Banner ? net(slot).visibleBanner() : net(slot).adOnScreen();
    }
};

TEST_P(ConsentGate, TheAnswerDecidesWhetherAndHowBothNetworksServe) {
    const GateCase& c = GetParam();
    // Stores 1 for a decline and 2 for an accept. A withdrawal begins as an accept, and without an
    // answer nothing is written. It happens before the manager is created, so the answer is in
    // place from its first frame.
    if (c.answer != Answer::None) engine::Storage::get().setInt("ConsentValue", c.answer == Answer::Declined ? 1 : 2);
    scene = std::make_unique<engine::Scene>();
    ads = scene->createObject("AdManager")->addComponent<admanager>();
    scene->step(1 / 60.f);
    ads->Initialization();  // the consent service says ads may be requested
    settle();
    if (c.answer == Answer::Withdrawn) {
        // Comes after the first settle, when ads requested as personalised are already loaded.
        // They have to be replaced, or the check below would find one of them on screen.
        Consent::AskAgain();
        settle();
    }

    // The first ad may stay up while the second is tried, as each network has its own screen
    // state.
    for (auto slot : {engine::AdNetworkSlot::Primary, engine::AdNetworkSlot::Secondary}) {
        SCOPED_TRACE(slot == engine::AdNetworkSlot::Primary ? "primary" : "secondary");
        engine::AdId shown = showFrom(slot, c.kind);
        if (c.answer == Answer::None) {
            EXPECT_EQ(shown, 0u);
            EXPECT_FALSE(net(slot).isInitialized()) << "a network never hears of a player who has not answered";
            continue;
        }
        ASSERT_NE(shown, 0u);
        // An accept that still stands is the one answer that gives a personalised ad; a decline
        // and a withdrawal both give the other kind.
        EXPECT_EQ(net(slot).requestedPersonalised(shown), c.answer == Answer::Accepted);
    }
    if (c.answer == Answer::None) {
        // The text up to the comma is common to both forms of the message, so its absence rules
        // out personalised and non-personalised requests alike.
        EXPECT_FALSE(log.contains("requested,")) << "no ad was asked for";
    } else {
        // Neither text contains the other, so a match identifies the kind of request. After a
        // withdrawal the log can hold both, and the later one is looked for.
        EXPECT_TRUE(log.contains(c.answer == Answer::Accepted ? "requested, personalised" : "requested, non-personalised"));
    }
}

// Pairs the four answers with the three kinds of ad, twelve cases in all.
INSTANTIATE_TEST_SUITE_P(AdManager, ConsentGate,
                         ::testing::Values(GateCase{"NoAnswerInterstitial", Answer::None, AdKind::Interstitial},
                                           GateCase{"NoAnswerRewarded", Answer::None, AdKind::Rewarded},
                                           GateCase{"NoAnswerBanner", Answer::None, AdKind::Banner},
                                           GateCase{"AcceptedInterstitial", Answer::Accepted, AdKind::Interstitial},
                                           GateCase{"AcceptedRewarded", Answer::Accepted, AdKind::Rewarded},
                                           GateCase{"AcceptedBanner", Answer::Accepted, AdKind::Banner},
                                           GateCase{"DeclinedInterstitial", Answer::Declined, AdKind::Interstitial},
                                           GateCase{"DeclinedRewarded", Answer::Declined, AdKind::Rewarded},
                                           GateCase{"DeclinedBanner", Answer::Declined, AdKind::Banner},
                                           GateCase{"WithdrawnInterstitial", Answer::Withdrawn, AdKind::Interstitial},
                                           GateCase{"WithdrawnRewarded", Answer::Withdrawn, AdKind::Rewarded},
                                           GateCase{"WithdrawnBanner", Answer::Withdrawn, AdKind::Banner}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stands outside the fixture, which stores an accept during its setup, while this test has to
// begin without an answer.
TEST(AdManagerConsent, AnAnswerGivenLaterStartsTheNetworksThatWereWaiting) {
    game_test::FreshRun run;
    auto service = std::make_shared<fake_ads::Service>();
    AdServices::install(service, std::make_shared<fake_ads::Consent>());
    {
        // The inner block destroys the scene and its manager before the queue is drained and the
        // services are removed.
        engine::Scene scene;
        admanager* ads = scene.createObject("AdManager")->addComponent<admanager>();
        ads->Initialization();
        EXPECT_TRUE(service->primaryNet.made("initialize").empty());
        EXPECT_TRUE(service->secondaryNet.made("initialize").empty());
        // A decline counts as an answer: the networks start with it, but their ads are requested
        // as non-personalised.
        engine::Storage::get().setInt("ConsentValue", 1);
        // Tells the manager of the new answer. The Initialization call made earlier was held back
        // for lack of one and is not repeated here, so the start has to come from this call.
        ads->consentChanged();
        EXPECT_EQ(service->primaryNet.made("initialize").size(), 1u);
        EXPECT_EQ(service->secondaryNet.made("initialize").size(), 1u);
        ASSERT_FALSE(service->primaryNet.made("load").empty());
        EXPECT_FALSE(service->primaryNet.made("load").back().personalised);
    }
    engine::MainThreadQueue::main().drain();
    AdServices::install(nullptr, nullptr);
}

}  // namespace

#include "services/StandInAdCard.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/GameTestSupport.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/content/SceneLoader.h"
#include "engine/device/DeviceTestSupport.h"
#include "engine/scene/Scene.h"
#include "services/AdServices.h"
#include "services/LocalAdService.h"
#include "services/LocalConsentService.h"
#include "engine/storage/Storage.h"
#include "services/admanager.h"

namespace {

// The paths given to the card's fields have to match the names in the child tree, and the tests
// look up the same children by path.
constexpr const char* kScene = R"({ "name": "Main", "objects": [
  { "name": "Ads", "components": [ { "type": "admanager" } ] },
  { "name": "Cards", "components": [ { "type": "StandInAdCard", "interstitialCard": "@Cards/Inter",
        "interstitialClose": "@Cards/Inter/Close", "rewardedCard": "@Cards/Video", "countdownText": "@Cards/Video/Count" } ],
    "children": [ { "name": "Inter", "children": [ { "name": "Close" } ] },
                  { "name": "Video", "children": [ { "name": "Count", "components": [ { "type": "Text" } ] } ] } ] } ] })";

struct StandInAdCardTest : ::testing::Test {
    game_test::FreshRun run;
    std::unique_ptr<engine::Scene> scene;
    StandInAdCard* card = nullptr;
    admanager* ads = nullptr;

    // With the secondary network empty, a rewarded video ready is the primary's.
    void start(bool secondaryFills) {
        // Zero latency makes loads answer quickly, and playerCloses keeps an ad on screen until it
        // is closed from outside, which is the card's part here.
        services::LocalAdNetworkSettings s;
        s.latencySeconds = 0;
        s.playerCloses = true;
        services::LocalAdNetworkSettings second = s;
        second.fill = secondaryFills;
        AdServices::install(std::make_shared<services::LocalAdService>(s, second),
                            std::make_shared<services::LocalConsentService>());
        engine::Storage::get().setInt("ConsentValue", 2);  // the player accepted on the consent screen
        scene = std::make_unique<engine::Scene>();
        engine::SceneLoader::loadSceneText(*scene, kScene, "ads.json");
        card = scene->findByName("Cards")->getComponent<StandInAdCard>();
        ads = admanager::Instance();
        ads->PrimaryPriorityInter = ads->PrimaryPriorityRewarded = true;
        ads->Initialization();
        // Until the primary has its video.
        ASSERT_TRUE(devicetest::waitUntil([&] {
            frame();
            return ads->isInitialized && ads->isRewardAdLoaded();
        }));
        // The tests begin from a hidden card. If Inter were still active, a later wait for it to
        // appear would pass before anything was shown.
        ASSERT_TRUE(devicetest::waitUntil([&] {
            frame();
            return !card->object().find("Inter")->activeSelf();
        }));
    }
    // The scene goes first, so reports still in the queue find the manager gone when they are
    // drained. The services are taken out last.
    void TearDown() override {
        scene.reset();
        engine::MainThreadQueue::main().drain();
        AdServices::install(nullptr, nullptr);
    }
    void frame() {
        // Draining before the step lets components see, in this same frame, what the networks have
        // reported.
        engine::MainThreadQueue::main().drain();
        scene->step(1 / 60.f);
    }
    // Simulated seconds, not real ones: 2.0 gives 120 frames, run as fast as they can be.
    void frames(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) frame();
    }
    bool active(const char* path) { return card->object().find(path)->activeSelf(); }
    bool waitFor(const char* path, bool on) {
        return devicetest::waitUntil([&] {
            frame();
            return active(path) == on;
        });
    }
};

TEST_F(StandInAdCardTest, ARewardedVideoPaysOnlyWhenItsCountdownRunsOut) {
    // A fatal assertion inside start() leaves just that function, so the test has to check for it
    // here to stop as well.
    ASSERT_NO_FATAL_FAILURE(start(false));
    for (bool waitItOut : {false, true}) {
        SCOPED_TRACE(waitItOut ? "waited out" : "closed early");
        // The second pass needs a new video, as the first one was used up.
        ASSERT_TRUE(devicetest::waitUntil([&] {
            frame();
            return ads->isRewardAdLoaded();
        }));
        int paid = 0;
        ads->ShowRewardedVideAdGeneric([&] { ++paid; });
        ASSERT_TRUE(waitFor("Video", true));
        EXPECT_EQ(card->countdownText->text, "5");
        engine::Time::setTimeScale(0);  // a frozen game does not hold the card up
        // After 2 seconds the countdown has gone from 5 to 3; 5.1 seconds take it past its end,
        // and the card goes away without a click.
        frames(waitItOut ? 5.1f : 2.0f);
        if (!waitItOut) {
            EXPECT_EQ(card->countdownText->text, "3");
            card->CloseClicked();
        }
        engine::Time::setTimeScale(1);
        EXPECT_FALSE(active("Video"));
        if (waitItOut) {
            // The reward comes back through the network's thread and the queue, so it takes some
            // frames to arrive.
            EXPECT_TRUE(devicetest::waitUntil([&] {
                frame();
                return paid == 1;
            }));
        } else {
            // Gives a wrong payment 30 frames to turn up before the count is checked.
            frames(0.5f);
            EXPECT_EQ(paid, 0);
        }
    }
}

TEST_F(StandInAdCardTest, AnInterstitialCardOffersItsCloseButtonAfterAMoment) {
    ASSERT_NO_FATAL_FAILURE(start(true));
    // Set after start(), which puts the primary first for both kinds.
    ads->PrimaryPriorityInter = false;
    ads->SecondaryPriorityInter = true;
    ASSERT_TRUE(devicetest::waitUntil([&] {
        frame();
        return ads->secondaryInterstitialReady;
    }));
    ads->ShowGenericVideoAd();
    ASSERT_TRUE(waitFor("Inter", true));
    EXPECT_FALSE(active("Inter/Close"));
    frames(2.1f);
    EXPECT_TRUE(active("Inter/Close"));
    card->CloseClicked();
    EXPECT_FALSE(active("Inter"));
    // A cast to a reference throws if another kind of service is installed, so a wrong setup
    // cannot pass unnoticed.
    services::LocalAdService& local = dynamic_cast<services::LocalAdService&>(AdServices::ads());
    // The card is hidden at once, while the network may let go of the ad a little later, so this
    // is polled.
    EXPECT_TRUE(devicetest::waitUntil([&] {
        frame();
        return local.local(engine::AdNetworkSlot::Secondary).adOnScreen() == 0;
    }));
}

}  // namespace

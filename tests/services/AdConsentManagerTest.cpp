/*
 * Runs scene frames with admanager and AdConsentManager on one object, against fake networks and a
 * fake consent service, and checks when the networks get their initialize call. Each table row
 * sets what the service reports and how its held requests end. The test then plays the service: it
 * answers the form first and the update second, each from another thread, and drains the main
 * queue after each answer.
 */
#include "services/AdConsentManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "FakeAdService.h"
#include "core/GameTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "services/AdServices.h"
#include "services/admanager.h"

namespace {

struct ConsentCase {
    const char* name;
    bool canRequestAtStart;
    bool formAvailable;
    const char* formError;    // how the form ends ("" fine); ignored without a form
    const char* updateError;  // how the update ends
    bool canRequestAfterUpdate;
    // Expected of both networks: the secondary one's calls are compared with it as well.
    bool primaryStarts;
    const char* logged;
};

class AdConsentManagerTest : public ::testing::TestWithParam<ConsentCase> {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    std::shared_ptr<fake_ads::Service> service = std::make_shared<fake_ads::Service>();
    std::shared_ptr<fake_ads::Consent> consent = std::make_shared<fake_ads::Consent>();

    void TearDown() override {
        // The drain comes first so that answers still queued from this test run against its own
        // fakes and are not left for the next test.
        engine::MainThreadQueue::main().drain();
        AdServices::install(nullptr, nullptr);
    }
    // Answers the oldest request from a thread of the service's own, then lets the main thread take it.
    std::string answerFromAnotherThread(const std::string& error) {
        std::string what;
        // Without the join the drain could run before the answer was given, and `what` would be
        // read while the other thread writes it.
        std::thread([&] { what = consent->answer(error); }).join();
        engine::MainThreadQueue::main().drain();
        return what;
    }
};

TEST_P(AdConsentManagerTest, StartsBothNetworksOnlyOnceAdsMayBeRequested) {
    const ConsentCase& c = GetParam();
    consent->canRequest = c.canRequestAtStart;
    consent->formAvailable = c.formAvailable;
    AdServices::install(service, consent);
    engine::Storage::get().setInt("ConsentValue", 2);  // the player has answered the game's own screen
    engine::Scene scene;
    engine::SceneObject* o = scene.createObject("Ads");
    o->addComponent<admanager>();
    o->addComponent<AdConsentManager>();
    scene.step(1 / 60.f);

    // AdsAlreadyAllowed and NoFormStartsAtOnce skip this block, so the empty pending list below
    // shows that they left no request with the service.
    if (!c.canRequestAtStart && c.formAvailable) {
        EXPECT_TRUE(service->primaryNet.made("initialize").empty());
        ASSERT_EQ(answerFromAnotherThread(c.formError), "loadAndShow");
        // A form that ends in an error must not be followed by an update; FormErrorEndsTheAttempt
        // goes straight on to the pending check.
        if (!*c.formError) {
            // Changed before the update is answered, so that code run by that answer reads the new
            // value.
            consent->canRequest = c.canRequestAfterUpdate;
            ASSERT_EQ(answerFromAnotherThread(c.updateError), "update");
            EXPECT_EQ(consent->lastRequest.debugGeography, engine::ConsentDebugGeography::EuropeanEconomicArea);
            EXPECT_EQ(consent->lastRequest.testDeviceIds, std::vector<std::string>{""});
            EXPECT_FALSE(consent->lastRequest.underAgeOfConsent);
        }
    }
    EXPECT_TRUE(consent->pending.empty());
    EXPECT_EQ(service->primaryNet.made("initialize").size(), c.primaryStarts ? 1u : 0u);
    // Without the service's go the secondary network stays off too: a failed form serves nothing.
    EXPECT_EQ(service->secondaryNet.made("initialize").size(), c.primaryStarts ? 1u : 0u);
    // A row without a message makes no claim about the log.
    if (*c.logged) {
        EXPECT_TRUE(log.contains(c.logged));
    }
}

INSTANTIATE_TEST_SUITE_P(AdConsentManager, AdConsentManagerTest,
                         ::testing::Values(ConsentCase{"AdsAlreadyAllowed", true, true, "", "", true, true, ""},
                                           ConsentCase{"NoFormStartsAtOnce", false, false, "", "", false, true, ""},
                                           ConsentCase{"FormThenUpdateAllows", false, true, "", "", true, true, ""},
                                           ConsentCase{"FormThenUpdateStillRefuses", false, true, "", "", false, false, ""},
                                           ConsentCase{"FormErrorEndsTheAttempt", false, true, "form broke", "", true, false,
                                                       "consent form: form broke"},
                                           ConsentCase{"UpdateErrorEndsTheAttempt", false, true, "", "no network", true, false,
                                                       "consent information update: no network"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

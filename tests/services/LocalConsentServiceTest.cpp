/*
 * Exercises the local consent service through its callbacks. A test hands the service a callback
 * from an Answer, blocks until the service's thread has called it, and then reads the service's
 * state. An answer with an empty text means success, and a non-empty one is the error. Settings
 * choose the outcome, so the tests need no real form or server.
 */
#include "services/LocalConsentService.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <thread>

#include "engine/device/DeviceTestSupport.h"

namespace {

using devicetest::waitUntil;

services::LocalConsentSettings fast() {
    services::LocalConsentSettings s;
    s.latencySeconds = 0.0;
    s.formSeconds = 0.01;
    return s;
}

// Waits for one answer of the service, remembering the thread it came on.
struct Answer {
    // Guards the two fields below, which the service's thread writes while the test thread polls.
    std::mutex mutex;
    // No value means no answer yet, which is different from an answer whose text is empty.
    std::optional<std::string> error;
    std::thread::id thread;

    engine::ConsentDone done() {
        return [this](const std::string& e) {
            std::lock_guard lock(mutex);
            error = e;
            thread = std::this_thread::get_id();
        };
    }
    // The predicate locks and releases on each poll, so the callback can get in between. If the
    // wait times out, the result has no value and the caller's check fails.
    std::optional<std::string> wait() {
        waitUntil([&] {
            std::lock_guard lock(mutex);
            return error.has_value();
        });
        std::lock_guard lock(mutex);
        return error;
    }
};

// The two results are separate: a form can finish without error and still leave ad requests
// refused.
struct FormCase {
    const char* name;
    void (*tweak)(services::LocalConsentSettings&);
    bool failed;
    bool canRequestAdsAfter;
};

TEST(LocalConsentService, TheFormAnswersAsItsSettingsSay) {
    const FormCase cases[] = {
        {"answered", [](auto&) {}, false, true},
        {"answered, ads still refused", [](auto& s) { s.canRequestAdsAfterForm = false; }, false, false},
        {"form fails to load", [](auto& s) { s.formError = "form unavailable"; }, true, false},
        {"already answered",
         [](auto& s) {
             // Both fields change together: consent is already there, so no form has to appear for
             // ads to be allowed.
             s.formRequired = false;
             s.canRequestAds = true;
         },
         false, true},
        {"no form at all", [](auto& s) { s.formAvailable = false; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = fast();
        c.tweak(settings);
        services::LocalConsentService service(settings);
        Answer answer;
        service.loadAndShowConsentFormIfRequired(answer.done());
        auto error = answer.wait();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(!error->empty(), c.failed) << *error;
        EXPECT_EQ(service.canRequestAds(), c.canRequestAdsAfter);
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_EQ(answer.thread, service.reportingThread());
        // After an error the form may still be due, so this is checked just for the rows that
        // succeed.
        if (!c.failed) {
            EXPECT_FALSE(service.isConsentFormRequired());
        }
    }
}

TEST(LocalConsentService, InformationUpdatesKeepTheRequestAndReportTheirError) {
    auto settings = fast();
    settings.updateError = "consent server unreachable";
    services::LocalConsentService service(settings);
    engine::ConsentRequest request;
    request.debugGeography = engine::ConsentDebugGeography::EuropeanEconomicArea;
    request.testDeviceIds = {""};
    Answer answer;

    service.requestConsentInfoUpdate(request, answer.done());
    EXPECT_EQ(answer.wait(), "consent server unreachable");
    // The update failed, yet the request it was made with is kept and can be read back.
    EXPECT_EQ(service.lastRequest().debugGeography, engine::ConsentDebugGeography::EuropeanEconomicArea);
    EXPECT_EQ(service.lastRequest().testDeviceIds, (std::vector<std::string>{""}));
}

TEST(LocalConsentService, AFormMustBeLoadedBeforeItIsShown) {
    services::LocalConsentService service(fast());
    Answer early;
    service.showConsentForm(early.done());
    EXPECT_EQ(early.wait(), "the consent form is not loaded");
    EXPECT_FALSE(service.canRequestAds());

    // Each call gets an Answer of its own, since a used one already holds a value and its wait
    // would return at once.
    Answer loaded, shown;
    service.loadConsentForm(loaded.done());
    ASSERT_EQ(loaded.wait(), "");
    service.showConsentForm(shown.done());
    EXPECT_EQ(shown.wait(), "");
    EXPECT_TRUE(service.canRequestAds());
}

}  // namespace

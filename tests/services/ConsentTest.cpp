#include "services/Consent.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/GameTestSupport.h"
#include "engine/content/SceneLoader.h"
#include "engine/device/DeviceTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Reachability.h"
#include "engine/device/WebOpener.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "services/GDRPPopupCallbacks.h"

namespace {

using devicetest::LoopbackHttpServer;

constexpr const char* kScreen = R"({ "name": "Main", "objects": [
  { "name": "Consent", "components": [ { "type": "Consent", "privacyTextLink": "ADDRESS",
        "privacyLink": "https://tellerrush.example/privacy",
        "AcceptButton": "@Consent/Accept", "DeclineButton": "@Consent/Decline", "PrivacyPolicyButton": "@Consent/Privacy",
        "mText": "@Consent/Message", "Heading": "@Consent/Heading" } ],
    "children": [
      { "name": "Heading", "components": [ { "type": "Text" } ] },
      { "name": "Message", "components": [ { "type": "Text" } ] },
      { "name": "Accept", "active": false }, { "name": "Decline", "active": false }, { "name": "Privacy", "active": false } ] } ] })";

struct ConsentScreen {
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    Consent* consent = nullptr;

    explicit ConsentScreen(const std::string& address) {
        std::string text = kScreen;
        text.replace(text.find("ADDRESS"), 7, address);
        engine::SceneLoader::loadSceneText(*scene, text, "consent.json");
        consent = scene->findByName("Consent")->getComponent<Consent>();
        frame();
    }
    ~ConsentScreen() {
        scene.reset();
        engine::MainThreadQueue::main().drain();
    }
    void frame() {
        engine::MainThreadQueue::main().drain();
        scene->step(1 / 60.f);
    }
    bool buttonsActive() const {
        engine::SceneObject& o = consent->object();
        return o.find("Accept")->activeSelf() && o.find("Decline")->activeSelf() && o.find("Privacy")->activeSelf();
    }
    // Runs frames until the buttons appear or five seconds pass.
    bool settle() {
        return devicetest::waitUntil([&] {
            frame();
            return buttonsActive();
        });
    }
    std::string message() const { return consent->mText->text; }
};

struct Case {
    const char* name;
    bool firstRun;
    int stored;  // -1: never answered
    bool online;
    const char* path;
    bool fetched, buttons;
    const char* shown;  // "" for the built-in text, else the page's
};

class ConsentStart : public ::testing::TestWithParam<Case> {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    LoopbackHttpServer server{{{"/plain.txt", {200, "We count taps. Say yes or no.", {}}},
                               {"/individual.txt", {200, "Ads for each individual player.", {}}},
                               {"/page.html", {200, "<html><head></head><body>Hi</body></html>", {}}},
                               {"/broken", {500, "plain words", {}}}}};
    void TearDown() override {
        engine::Reachability::setOverride(std::nullopt);
        Consent::firstRunOnly = true;
    }
};

TEST_P(ConsentStart, PreparesItsTextAndButtonsAsTheAnswerAndTheNetworkAllow) {
    const Case& c = GetParam();
    Consent::firstRunOnly = c.firstRun;
    if (c.stored >= 0) engine::Storage::get().setInt("ConsentValue", c.stored);
    engine::Reachability::setOverride(c.online);

    ConsentScreen screen(server.url(c.path));
    EXPECT_EQ(screen.consent->Heading->text, "Consent Required!");
    if (c.buttons) {
        ASSERT_TRUE(screen.settle());
        EXPECT_EQ(screen.message(), *c.shown ? std::string(c.shown) : std::string(Consent::kBuiltInText));
    } else {
        for (int i = 0; i < 30; ++i) screen.frame();
        EXPECT_FALSE(screen.buttonsActive());
        EXPECT_EQ(screen.message(), "");
    }
    EXPECT_EQ(server.requests() > 0, c.fetched);
    EXPECT_FALSE(Consent::firstRunOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentStart,
    ::testing::Values(Case{"OnlinePlainTextIsShown", true, -1, true, "/plain.txt", true, true,
                           "We count taps. Say yes or no."},
                      Case{"AWordHidingDivIsRejected", true, -1, true, "/individual.txt", true, true, ""},
                      Case{"MarkupIsNeverShown", true, -1, true, "/page.html", true, true, ""},
                      Case{"AFailedRequestKeepsTheBuiltInText", true, -1, true, "/broken", true, true, ""},
                      Case{"OfflineShowsTheBuiltInTextAtOnce", true, -1, false, "/plain.txt", false, true, ""},
                      Case{"AfterADeclineItPreparesAgainEveryStart", false, 1, true, "/plain.txt", true, true,
                           "We count taps. Say yes or no."},
                      Case{"ASecondRunUnansweredOnlySetsTheHeading", false, 0, true, "/plain.txt", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Consent, TheButtonsWaitForTheTextAndTheAnswerIsKept) {
    game_test::FreshRun run;
    LoopbackHttpServer server({{"/plain.txt", {200, "Short and plain.", {}}}});
    engine::Reachability::setOverride(true);
    Consent::firstRunOnly = true;
    {
        ConsentScreen screen(server.url("/plain.txt"));
        EXPECT_FALSE(screen.buttonsActive()) << "not before the page has answered";
        ASSERT_TRUE(screen.settle());
        engine::RecordingWebOpener web;
        screen.consent->PrivacyPolicy();
        EXPECT_EQ(web.opened(), std::vector<std::string>{"https://tellerrush.example/privacy"});
        screen.consent->ConsentAccepted();
        EXPECT_EQ(engine::Storage::get().getInt("ConsentValue"), 2);
        EXPECT_FALSE(screen.consent->object().activeSelf());
    }
    // Every later start, in this run or the next, it hides itself.
    for (bool newLaunch : {false, true}) {
        Consent::firstRunOnly = newLaunch;
        ConsentScreen screen(server.url("/plain.txt"));
        EXPECT_FALSE(screen.consent->object().activeSelf());
    }
    {
        Consent::firstRunOnly = true;
        engine::Storage::get().setInt("ConsentValue", 0);
        ConsentScreen screen(server.url("/plain.txt"));
        ASSERT_TRUE(screen.settle());
        screen.consent->ConsentDeclined();
        EXPECT_EQ(engine::Storage::get().getInt("ConsentValue"), 1);
        EXPECT_FALSE(screen.consent->object().activeSelf());
    }
    engine::Reachability::setOverride(std::nullopt);
    Consent::firstRunOnly = true;
}

TEST(Consent, OnlyPagesWithoutTheMarkupWordsCountAsPlainText) {
    for (const char* markup : {"<head>", "a div", "element", "<script>", "individual", "overhead"})
        EXPECT_FALSE(Consent::isPlainText(markup)) << markup;
    for (const char* plain : {"", "Please make a choice.", "HEAD and DIV are fine in capitals", "Script"})
        EXPECT_TRUE(Consent::isPlainText(plain)) << plain;
}

TEST(GDRPPopupCallbacks, ItsPrivacyButtonOpensThePolicyPage) {
    game_test::FreshRun run;
    engine::Scene scene;
    auto* popup = scene.createObject("Popup")->addComponent<GDRPPopupCallbacks>();
    scene.step(1 / 60.f);
    EXPECT_EQ(engine::Storage::get().getInt("GDRPEnable"), 1);
    engine::RecordingWebOpener web;
    popup->OnPrivacyButtonClicked();
    EXPECT_EQ(web.opened(), std::vector<std::string>{"https://tellerrush.example/privacy"});
}

}  // namespace

// The consent page writes its line breaks as "/t"; the screen shows them as breaks.
TEST(ConsentText, TheLineBreakMarkOfThePageShowsAsALineBreak) {
    EXPECT_EQ(Consent::readable("a level /tWe also"), "a level \nWe also");
    EXPECT_EQ(Consent::readable("/t/t"), "\n\n");
    EXPECT_EQ(Consent::readable("no mark, a/slash and a t"), "no mark, a/slash and a t");
    EXPECT_EQ(std::string(Consent::kBuiltInText).find("/t"), std::string::npos);
}

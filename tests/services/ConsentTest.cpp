/*
 * Builds the consent screen from scene text, serves its page from loopback servers and steps
 * frames by hand until the buttons appear, then checks the text, the stored answer and whether the
 * screen hides. ConsentScreen is shared by a suite over stored answers and network state, a suite
 * over what a server may send, and single tests for answering and asking again. They depend on
 * process-wide state, namely the ConsentValue key, Consent::firstRunOnly, the reachability
 * override and the deployment settings, so the order of setup and restoring matters. The popup
 * tests need only a bare scene.
 */
#include "services/Consent.h"

#include <gtest/gtest.h>

#include <chrono>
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
#include "services/DeploymentSettings.h"
#include "services/GDRPPopupCallbacks.h"

namespace {

using devicetest::LoopbackHttpServer;

// ADDRESS is replaced by the test server's address before loading. The three buttons start
// inactive, so an active one shows that something has turned it on since.
constexpr const char* kScreen = R"({ "name": "Main", "objects": [
  { "name": "Consent", "components": [ { "type": "Consent", "privacyTextLink": "ADDRESS",
        "privacyLink": "https://tellerrush.example/privacy",
        "AcceptButton": "@Consent/Accept", "DeclineButton": "@Consent/Decline", "PrivacyPolicyButton": "@Consent/Privacy",
        "mText": "@Consent/Message", "Heading": "@Consent/Heading" } ],
    "children": [
      { "name": "Heading", "components": [ { "type": "Text" } ] },
      { "name": "Message", "components": [ { "type": "Text" } ] },
      { "name": "Accept", "active": false }, { "name": "Decline", "active": false }, { "name": "Privacy", "active": false } ] } ] })";

// Owns one loaded screen. The consent pointer is borrowed from the scene and ends with it.
struct ConsentScreen {
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
    Consent* consent = nullptr;

    explicit ConsentScreen(const std::string& address) {
        std::string text = kScreen;
        // Seven is the length of the word ADDRESS, which occurs once in the scene text.
        text.replace(text.find("ADDRESS"), 7, address);
        engine::SceneLoader::loadSceneText(*scene, text, "consent.json");
        consent = scene->findByName("Consent")->getComponent<Consent>();
        // The first frame runs here, so flags, stored answers and overrides have to be set before
        // a ConsentScreen is constructed.
        frame();
    }
    ~ConsentScreen() {
        // The scene goes before the drain, so work still queued for this screen is run here, with
        // the scene gone, and does not spill into the next test.
        scene.reset();
        engine::MainThreadQueue::main().drain();
    }
    void frame() {
        // Draining before the step lets the components see, in this same frame, whatever was
        // queued since the last one.
        engine::MainThreadQueue::main().drain();
        scene->step(1 / 60.f);
    }
    bool buttonsActive() const {
        // The names must match the children in kScreen, as the lookups are dereferenced directly.
        engine::SceneObject& o = consent->object();
        return o.find("Accept")->activeSelf() && o.find("Decline")->activeSelf() && o.find("Privacy")->activeSelf();
    }
    // Runs frames until the buttons appear or five seconds pass.
    bool settle() {
        return devicetest::waitUntil([&] {
            // The wait has to drive the screen itself: queued work and component steps run only
            // inside frame().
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
    // The two are independent: the offline row expects buttons without a fetch.
    bool fetched, buttons;
    const char* shown;  // "" for the built-in text, else the page's
};

class ConsentStart : public ::testing::TestWithParam<Case> {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    // The body at /broken is plain words, so only its 500 status can be the reason for showing the
    // built-in text. The individual page holds "div" inside a word, which must not count as a tag.
    LoopbackHttpServer server{{{"/plain.txt", {200, "We count taps. Say yes or no.", {}}},
                               {"/individual.txt", {200, "Ads for each individual player.", {}}},
                               {"/page.html", {200, "<html><head></head><body>Hi</body></html>", {}}},
                               {"/broken", {500, "plain words", {}}}}};
    void TearDown() override {
        // The override and the flag are static and outlive the fixture, so they are put back for
        // the tests that follow.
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
        // Nothing announces that the buttons will stay away, so a fixed 30 frames are run, half a
        // second of scene time, before looking.
        for (int i = 0; i < 30; ++i) screen.frame();
        EXPECT_FALSE(screen.buttonsActive());
        EXPECT_EQ(screen.message(), "");
    }
    // Only whether the server was asked counts, not how often.
    EXPECT_EQ(server.requests() > 0, c.fetched);
    // An unanswered start, stored as -1 or 0 in the table, must leave the flag cleared. The
    // second-run row begins with it cleared, so there it must stay so.
    if (c.stored <= 0) {
        EXPECT_FALSE(Consent::firstRunOnly);
    }
}

// In the declined row the stored 1 wins over a working network: no buttons after 30 frames, an
// empty message and no request at the server.
INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentStart,
    ::testing::Values(Case{"OnlinePlainTextIsShown", true, -1, true, "/plain.txt", true, true, "We count taps. Say yes or no."},
                      Case{"AWordHoldingATagNameIsKept", true, -1, true, "/individual.txt", true, true,
                           "Ads for each individual player."},
                      Case{"MarkupIsNeverShown", true, -1, true, "/page.html", true, true, ""},
                      Case{"AFailedRequestKeepsTheBuiltInText", true, -1, true, "/broken", true, true, ""},
                      Case{"OfflineShowsTheBuiltInTextAtOnce", true, -1, false, "/plain.txt", false, true, ""},
                      Case{"AfterADeclineItStaysAwayAndFetchesNothing", true, 1, true, "/plain.txt", false, false, ""},
                      Case{"ASecondRunUnansweredOffersItsButtonsAgain", false, 0, true, "/plain.txt", true, true,
                           "We count taps. Say yes or no."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Consent, TheButtonsWaitForTheTextAndTheAnswerIsKept) {
    game_test::FreshRun run;
    LoopbackHttpServer server({{"/plain.txt", {200, "Short and plain.", {}}}});
    engine::Reachability::setOverride(true);
    Consent::firstRunOnly = true;
    {
        ConsentScreen screen(server.url("/plain.txt"));
        // Only the single frame of the constructor has run at this point.
        EXPECT_FALSE(screen.buttonsActive()) << "not before the page has answered";
        ASSERT_TRUE(screen.settle());
        // Created before the button is pressed, so that it records the address.
        engine::RecordingWebOpener web;
        screen.consent->PrivacyPolicy();
        EXPECT_EQ(web.opened(), std::vector<std::string>{"https://tellerrush.example/privacy"});
        screen.consent->ConsentAccepted();
        // Accepting stores 2 and declining stores 1, while 0 counts as unanswered, which the last
        // block of this test uses to bring the screen back.
        EXPECT_EQ(engine::Storage::get().getInt("ConsentValue"), 2);
        EXPECT_FALSE(screen.consent->object().activeSelf());
    }
    // Every later start, in this run or the next, it hides itself.
    for (bool newLaunch : {false, true}) {
        // With an answer stored the flag must make no difference, so both values are tried.
        Consent::firstRunOnly = newLaunch;
        ConsentScreen screen(server.url("/plain.txt"));
        EXPECT_FALSE(screen.consent->object().activeSelf());
    }
    {
        Consent::firstRunOnly = true;
        // Overwrites the acceptance from above, so the same run can go on to test a decline.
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
    // Tags count in either case, opening, closing or self-closing. The byte strings after them are
    // refused as well, being invalid UTF-8 or holding control characters.
    for (const char* markup : {"<head>", "x <DIV class=a>", "</p>", "<Script>", "<!doctype html>", "<?xml ?>", "<element/>",
                               "caf\xe9", "\xc0\xaf", "\xed\xa0\x80", "tab\x01", "\x1f\x8b\x08"})
        EXPECT_FALSE(Consent::isPlainText(markup)) << markup;
    // A tag name must match as a whole, so <divide> passes although it begins like a div. Tab and
    // newline are allowed, unlike other control characters. An empty string is plain too, so the
    // empty page in the suite below has to be turned away by another check.
    for (const char* plain : {"", "Please make a choice.", "individual ahead description element script", "a < b and c > d",
                              "<divide> is no tag", "caf\xc3\xa9 \xe2\x80\x94 ok\n\tnext line"})
        EXPECT_TRUE(Consent::isPlainText(plain)) << plain;
}

// What a page server may send, and what the player then reads: the built-in text, the
// page, or the page cut to what a panel holds, always within the fetch time limit.
enum class Shows { BuiltIn, Page, Cut };
struct PageCase {
    const char* name;
    // The part before the colon picks one of the suite's servers; address() turns the rest into a
    // real URL.
    const char* address;  // "http:/path", "https:/path" or "silent:/path"
    Shows shows;
};

// Adds whole 60-byte sentences until 200 * 1024 = 204800 bytes are reached: 3414 copies, 204840
// bytes. The text is ASCII, so a cut at any byte leaves whole characters.
std::string bigPage() {
    std::string page;
    while (page.size() < 200 * 1024) page += "Every customer counts, and so does every word of this page. ";
    return page;
}

class ConsentPage : public ::testing::TestWithParam<PageCase> {
protected:
    // The explicit length is needed because the data holds zero bytes, at which a plain C string
    // would end. The same goes for kBinary.
    static inline const std::string kGzip{
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x0b\x4f\x55\x48\xce\x2f\xcd\x2b\x51"
        "\x28\x49\x2c\x28\xd6\x03\x00\x35\x59\x69\x12\x0e\x00\x00\x00",
        34};
    static inline const std::string kBinary{"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16};
    // The servers are shared by the cases of the suite: the suite setup creates them and the suite
    // teardown deletes them.
    static inline LoopbackHttpServer* plain = nullptr;
    static inline LoopbackHttpServer* silent = nullptr;
    static inline devicetest::LoopbackTlsServer* secure = nullptr;

    static void SetUpTestSuite() {
        plain = new LoopbackHttpServer(
            {{"/plain.txt", {200, "We count taps. Say yes or no.", {}}},
             {"/markup", {200, "<!DOCTYPE html>\n<html><head><title>x</title></head><body>Hi</body></html>", {}}},
             {"/div", {200, "Hello there. <DIV class=\"x\">Accept</DIV>", {}}},
             {"/lookalike", {200, "Each individual player reads ahead: a description of every element we script.", {}}},
             {"/empty", {200, "", {}}},
             {"/blank", {200, "  \n\t \r\n ", {}}},
             {"/nocontent", {204, "", {}}},
             {"/gzip", {200, kGzip, {"Content-Encoding: gzip", "Content-Type: text/plain"}}},
             {"/binary", {200, kBinary, {"Content-Type: image/png"}}},
             {"/latin1", {200, "Caf\xe9 cr\xe8me for every player.", {}}},
             {"/big", {200, bigPage(), {}}}});
        // Has no pages and serves the row that must run into the time limit.
        silent = new LoopbackHttpServer({}, true);
        // Created after the plain server, because the downgrade answer redirects to an address on
        // it.
        secure = new devicetest::LoopbackTlsServer(
            {{"secure.txt", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nSent over https only."},
             {"downgrade", "HTTP/1.0 302 Found\r\nLocation: " + plain->url("/plain.txt") + "\r\n\r\n"}});
    }
    static void TearDownTestSuite() {
        delete plain;
        delete silent;
        delete secure;
    }

    game_test::FreshRun run;
    // Read while the fixture is constructed, before SetUp replaces the current settings, so
    // TearDown can restore them.
    services::DeploymentSettings before = services::DeploymentSettings::current();
    void SetUp() override {
        services::DeploymentSettings s = before;
        // One second keeps the silent-server row short and is the limit the timing check relies
        // on.
        s.network.fetchTimeoutSeconds = 1;
        // The https rows need the client to accept the test server's own certificate.
        s.network.trustedCertificates = secure->certificateFile();
        services::DeploymentSettings::setCurrent(s);
        engine::Reachability::setOverride(true);
        Consent::firstRunOnly = true;
    }
    void TearDown() override {
        services::DeploymentSettings::setCurrent(before);
        engine::Reachability::setOverride(std::nullopt);
        Consent::firstRunOnly = true;
    }
    static std::string address(const std::string& a) {
        // Splits at the first colon: "https:/secure.txt" becomes scheme "https" and path
        // "/secure.txt". Schemes other than https and silent go to the plain server.
        size_t colon = a.find(':');
        std::string scheme = a.substr(0, colon), path = a.substr(colon + 1);
        return scheme == "https" ? secure->url(path) : scheme == "silent" ? silent->url(path) : plain->url(path);
    }
};

TEST_P(ConsentPage, ShowsTheBuiltInTextOrABoundedPageWithinTheTimeLimit) {
    const PageCase& c = GetParam();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Without a ready TLS server the https rows are skipped, not failed.
    if (std::string(c.address).rfind("https", 0) == 0 && !secure->ready()) GTEST_SKIP() << "no openssl program";
    // The server also counts requests from earlier rows, so only the change during this one means
    // anything.
    const int plainRequests = plain->requests();
    // Started before the screen is built, as the constructor already runs a frame.
    auto start = std::chrono::steady_clock::now();
    ConsentScreen screen(address(c.address));
    ASSERT_TRUE(screen.settle()) << "the buttons never came";
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Leaves 1.5 seconds beyond the fetch limit for the rest of the work.
    EXPECT_LT(seconds, 2.5) << "the one-second limit was not kept";

    const std::string shown = screen.message();
    switch (c.shows) {
        case Shows::BuiltIn: EXPECT_EQ(shown, Consent::kBuiltInText); break;
        // Checks only that the built-in text was replaced, not what the page says.
        case Shows::Page: EXPECT_NE(shown, Consent::kBuiltInText); break;
        case Shows::Cut: {
            const std::string page = bigPage();
            // The ellipsis added after a cut takes three bytes in UTF-8, so the whole may exceed
            // the limit by 3.
            EXPECT_LE(shown.size(), Consent::kMaxShownBytes + 3);
            // Stops here on a shorter text, since the unsigned subtraction below would wrap
            // around.
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
            EXPECT_EQ(page.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "the page's start is shown";
            break;
        }
    }
    if (std::string(c.name) == "AnHttpsPageRedirectedToPlainHttpIsRefused") {
        // The built-in text alone would also appear if the redirect were followed and its answer
        // dropped; an unchanged count shows that no request was sent.
        EXPECT_EQ(plain->requests(), plainRequests) << "the plain-http address was never asked";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Consent, ConsentPage,
    ::testing::Values(
        PageCase{"APlainPageIsShown", "http:/plain.txt", Shows::Page}, PageCase{"AMarkupPage", "http:/markup", Shows::BuiltIn},
        PageCase{"ATagInCapitalsAmongWords", "http:/div", Shows::BuiltIn},
        PageCase{"WordsThatHoldTagNamesAreShown", "http:/lookalike", Shows::Page},
        PageCase{"AnEmptyPage", "http:/empty", Shows::BuiltIn}, PageCase{"AWhitespacePage", "http:/blank", Shows::BuiltIn},
        PageCase{"ANoContentAnswer", "http:/nocontent", Shows::BuiltIn}, PageCase{"AGzipBody", "http:/gzip", Shows::BuiltIn},
        PageCase{"ABinaryBody", "http:/binary", Shows::BuiltIn}, PageCase{"TextThatIsNotUtf8", "http:/latin1", Shows::BuiltIn},
        PageCase{"A200kBPageIsCutToThePanel", "http:/big", Shows::Cut},
        PageCase{"ASilentServerPastTheOneSecondLimit", "silent:/slow", Shows::BuiltIn},
        PageCase{"AnHttpsPageIsShown", "https:/secure.txt", Shows::Page},
        PageCase{"AnHttpsPageRedirectedToPlainHttpIsRefused", "https:/downgrade", Shows::BuiltIn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Consent, AskingAgainWithdrawsTheConsentAndBringsTheScreenBackWithItsPage) {
    game_test::FreshRun run;
    LoopbackHttpServer server({{"/plain.txt", {200, "Short and plain.", {}}}});
    engine::Reachability::setOverride(true);
    Consent::firstRunOnly = false;
    engine::Storage::get().setInt("ConsentValue", 2);
    ConsentScreen screen(server.url("/plain.txt"));
    EXPECT_FALSE(screen.consent->object().activeSelf());
    EXPECT_EQ(server.requests(), 0) << "an answered screen fetches nothing";

    // The call names no screen, yet the one hidden in this scene has to come back.
    Consent::AskAgain();
    // The same value that a decline stores, so consent is gone even if the player never answers
    // again.
    EXPECT_EQ(engine::Storage::get().getInt("ConsentValue"), 1) << "withdrawn from this moment";
    EXPECT_TRUE(screen.consent->object().activeSelf());
    // The page is fetched only now, as the count above was still zero, so the buttons have to wait
    // for it.
    EXPECT_FALSE(screen.buttonsActive());
    ASSERT_TRUE(screen.settle());
    EXPECT_EQ(screen.message(), "Short and plain.");
    screen.consent->ConsentAccepted();
    EXPECT_EQ(engine::Storage::get().getInt("ConsentValue"), 2);
    engine::Reachability::setOverride(std::nullopt);
    Consent::firstRunOnly = true;
}

TEST(GDRPPopupCallbacks, BroughtBackOnALaterMenuCopyItWaitsForItsButtons) {
    game_test::FreshRun run;
    // The value a popup stores on its own first start, as the next test shows, so this one begins
    // like a later launch.
    engine::Storage::get().setInt("GDRPEnable", 1);
    engine::Scene scene;
    engine::SceneObject* popupObject = scene.createObject("Popup");
    // Inactive before the component is added, so the popup goes through the first step hidden and
    // is shown only by the second setActive.
    popupObject->setActive(false);
    auto* popup = popupObject->addComponent<GDRPPopupCallbacks>();
    scene.step(1 / 60.f);
    popupObject->setActive(true);  // "Change your privacy choices?" -> Yes
    scene.step(1 / 60.f);
    EXPECT_TRUE(popupObject->activeSelf()) << "it stays up for the player";
    popup->AcceptedButtonClicked();
    popup->OnOkButtonClicked();
    // Checked after both presses: accepting first, then OK.
    EXPECT_FALSE(popupObject->activeSelf());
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
    // The two characters of the mark become one newline and the space before it stays. A slash
    // followed by another letter is left alone, as "a/slash" shows below.
    EXPECT_EQ(Consent::readable("a level /tWe also"), "a level \nWe also");
    EXPECT_EQ(Consent::readable("/t/t"), "\n\n");
    EXPECT_EQ(Consent::readable("no mark, a/slash and a t"), "no mark, a/slash and a t");
    EXPECT_EQ(std::string(Consent::kBuiltInText).find("/t"), std::string::npos);
}

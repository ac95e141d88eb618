/*
 * Reads deployment settings from the shipped file, from damaged files written to the build
 * directory and from a text, and checks what is kept and what is logged. A file that cannot be
 * read or parsed gives up all its values for the defaults at the cost of one log line, while a bad
 * key in readable text loses only itself. The word SECRET in the inputs must not turn up in a log
 * line. The last test covers the order in which reachability is decided and restores the settings
 * it replaces.
 */
#include "services/DeploymentSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/device/Reachability.h"
#include "engine/device/WebAddress.h"

namespace {

// Compares a sample of fields with a freshly built object, so the default values are not repeated
// here and may change freely.
void expectDefaultLinks(const services::DeploymentSettings& s) {
    services::DeploymentSettings d;
    EXPECT_EQ(s.links.rateUs, d.links.rateUs);
    EXPECT_EQ(s.links.privacyPolicy, d.links.privacyPolicy);
    EXPECT_EQ(s.consent.textPage, d.consent.textPage);
    EXPECT_EQ(s.primaryAds.appId, d.primaryAds.appId);
    EXPECT_EQ(s.standIns.primaryAds.fill, d.standIns.primaryAds.fill);
    EXPECT_EQ(s.network.fetchTimeoutSeconds, d.network.fetchTimeoutSeconds);
}

TEST(DeploymentSettings, TheShippedFileReadsWithoutAnyComplaint) {
    engine::LogCapture log;
    auto s = services::DeploymentSettings::load(services::DeploymentSettings::defaultPath());
    // The message is evaluated only when the check fails, and then there is a first line to read.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    for (const auto* address : {&s.links.rateUs, &s.links.moreApps, &s.links.privacyPolicy, &s.links.crossPromotion,
                                &s.consent.textPage, &s.consent.privacyLink})
        EXPECT_TRUE(engine::isWebAddress(*address)) << *address;
    // An empty value leaves the decision to the device, as the reachability test below shows.
    EXPECT_FALSE(s.network.reachable.has_value()) << "shipped builds ask the device";
}

TEST(DeploymentSettings, AMissingOrUnreadableFileIsOneLineAndDefaults) {
    const std::string brokenPath = std::string(TR_BINARY_DIR) + "/device-settings-broken.json";
    {
        // The scope closes the stream, so the text is written out before load() reads it.
        std::ofstream out(brokenPath);
        out << "{\n  // comments are fine\n  \"links\": { \"rateUs\": \"https://SECRET-VALUE.example\" \n  \"x\": 1 }\n}";
    }
    const std::string missingPath = std::string(TR_BINARY_DIR) + "/device-settings-missing.json";
    // A number past a double and nesting past the reader's bound fall back the same way.
    const std::string hugePath = std::string(TR_BINARY_DIR) + "/device-settings-huge.json";
    std::ofstream(hugePath) << "{ \"links\": { \"rateUs\": \"https://SECRET-VALUE.example\" },\n"
                               "  \"network\": { \"fetchTimeoutSeconds\": 1e400 } }";
    const std::string deepPath = std::string(TR_BINARY_DIR) + "/device-settings-deep.json";
    std::ofstream(deepPath) << "{ \"links\": { \"rateUs\": \"https://SECRET-VALUE.example\" }, \"x\": "
                            << std::string(100000, '[') << " }";

    for (const std::string& path : {brokenPath, missingPath, hugePath, deepPath}) {
        // A new capture for each file, so exactly one line is expected from each.
        engine::LogCapture log;
        auto s = services::DeploymentSettings::load(path);
        ASSERT_EQ(log.lines().size(), 1u) << path;
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find(path), std::string::npos) << line;
        EXPECT_NE(line.find("defaults used"), std::string::npos) << line;
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << "values are never logged: " << line;
        // The huge and the deep file hold a well-formed rateUs before their error, and even that
        // must not survive.
        expectDefaultLinks(s);
    }
    engine::LogCapture log;
    services::DeploymentSettings::load(brokenPath);
    EXPECT_TRUE(log.contains("at line 4,")) << log.lines()[0].text;
    // Cleared so that the next check cannot be met by the line of the broken file.
    log.clear();
    services::DeploymentSettings::load(hugePath);
    // Column 39 is where 1e400 begins on the second line.
    EXPECT_TRUE(log.contains("at line 2, column 39 (at /network/fetchTimeoutSeconds)")) << log.lines()[0].text;
}

TEST(DeploymentSettings, EachBadKeyIsNamedAndKeepsItsDefaultWhileGoodKeysAreTaken) {
    // Seven bad entries sit among good ones, for example a number where an address belongs, a
    // negative timeout, an unknown key and a string in place of the whole consent group.
    const char* text = R"json({
        "links": { "rateUs": "javascript:alert('SECRET')", "moreApps": "https://maker.example/page",
                   "privacyPolicy": 42 },
        "ads": { "primary": { "appId": "live-app-7", "bannerUnits": ["a", "b"] },
                 "secondary": { "testMode": false, "unitz": "typo" } },
        "network": { "reachable": false, "fetchTimeoutSeconds": -1 },
        "standIns": { "primaryAds": { "fill": "no", "rewardAmount": 5 },
                      "consent": { "formError": "boom" } },
        "consent": "https://tellerrush.example/consent.txt"
    })json";
    engine::LogCapture log;
    auto s = services::DeploymentSettings::parse(text, "test-settings.json");
    services::DeploymentSettings d;

    // The quotes are part of the search, so 'consent' does not match a longer path that merely
    // contains the word.
    for (const char* key : {"'links.rateUs'", "'links.privacyPolicy'", "'ads.primary.bannerUnits'", "'ads.secondary.unitz'",
                            "'network.fetchTimeoutSeconds'", "'standIns.primaryAds.fill'", "'consent'"})
        EXPECT_EQ(log.count(key), 1u) << key;
    // Seven names, each found once, and seven lines in all: the good keys drew no complaint.
    EXPECT_EQ(log.lines().size(), 7u);
    for (const auto& line : log.lines()) {
        EXPECT_NE(line.text.find("test-settings.json"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("SECRET"), std::string::npos) << line.text;
    }

    EXPECT_EQ(s.links.rateUs, d.links.rateUs);
    EXPECT_EQ(s.links.privacyPolicy, d.links.privacyPolicy);
    EXPECT_EQ(s.primaryAds.bannerUnits, d.primaryAds.bannerUnits);
    EXPECT_EQ(s.network.fetchTimeoutSeconds, d.network.fetchTimeoutSeconds);
    EXPECT_EQ(s.standIns.primaryAds.fill, d.standIns.primaryAds.fill);
    // The string given for the group is a web address, but it must not be taken as the text page.
    EXPECT_EQ(s.consent.textPage, d.consent.textPage);

    EXPECT_EQ(s.links.moreApps, "https://maker.example/page");
    EXPECT_EQ(s.primaryAds.appId, "live-app-7");
    // Taken although the unknown key beside it in the same group was refused.
    EXPECT_FALSE(s.secondaryAds.testMode);
    EXPECT_EQ(s.network.reachable, false);
    EXPECT_EQ(s.standIns.primaryAds.rewardAmount, 5);
    EXPECT_EQ(s.standIns.consent.formError, "boom");
}

TEST(Reachability, ATestOverrideBeatsTheSettingWhichBeatsTheDevice) {
    // Settings are process-wide, so they are kept here and put back at the end.
    auto saved = services::DeploymentSettings::current();
    services::DeploymentSettings offline = saved;
    offline.network.reachable = false;
    services::DeploymentSettings::setCurrent(offline);

    EXPECT_FALSE(engine::Reachability::isReachable());
    engine::Reachability::setOverride(true);
    EXPECT_TRUE(engine::Reachability::isReachable());
    // Removing the override brings the setting back into force, so the answer is false again.
    engine::Reachability::setOverride(std::nullopt);
    EXPECT_FALSE(engine::Reachability::isReachable());

    offline.network.reachable.reset();
    services::DeploymentSettings::setCurrent(offline);
    // With neither override nor setting the result depends on the machine running the test, so it
    // is compared with the device query and not with a fixed value.
    EXPECT_EQ(engine::Reachability::isReachable(), engine::Reachability::anyInterfaceUp());
    services::DeploymentSettings::setCurrent(saved);
}

}  // namespace

/*
 * Checks which addresses count as web addresses and what openWebAddress does with them.
 * webAddressProblem returns an empty text for an accepted address and a reason otherwise. The
 * opener tests create a RecordingWebOpener first and read from it what would have been opened,
 * together with the captured log. The clock is a static setting of WebOpener, so the test that
 * replaces it puts it back at the end.
 */
#include "engine/device/WebOpener.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/device/WebAddress.h"

namespace {

struct AddressCase {
    const char* address;
    bool accepted;
};

TEST(WebAddress, OnlyPlainHttpAndHttpsAddressesAreAccepted) {
    // The refused ones include addresses with a scheme but no host, also when a user name or a
    // port is present, and addresses with a control character anywhere, such as a line break after
    // a valid start.
    const AddressCase cases[] = {
        {"https://tellerrush.example/privacy", true},
        {"http://tellerrush.example", true},
        {"HTTPS://tellerrush.example/Store", true},
        {"https://tellerrush.example:8443/a?b=c#d", true},
        {"https://user@tellerrush.example/", true},
        {"https://tellerrush.example/a b", true},  // passed as one argument, so a space is harmless
        {"", false},
        {"-https://tellerrush.example", false},
        {"--help", false},
        {"ftp://tellerrush.example/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@tellerrush.example", false},
        {"tellerrush.example/privacy", false},
        {" https://tellerrush.example", false},
        {"http:/tellerrush.example", false},
        {"https://", false},
        {"https:///privacy", false},
        {"https://user@/privacy", false},
        {"https://:80/privacy", false},
        {"https://tellerrush.example/\n--new-window", false},
        {"https://tellerrush.example/\r", false},
        {"https://tellerrush.example/\t", false},
        {"https://tellerrush.example/\x7f", false},
        {"https://tellerrush.example/\x1b[2J", false},
    };
    for (const auto& c : cases) {
        std::string problem = engine::webAddressProblem(c.address);
        EXPECT_EQ(problem.empty(), c.accepted) << "address: '" << c.address << "' problem: " << problem;
    }
}

TEST(WebOpener, ChecksEveryAddressBeforeLaunchingAndLogsRefusalsWithoutTheAddress) {
    engine::RecordingWebOpener recorder;
    engine::LogCapture log;

    EXPECT_TRUE(engine::openWebAddress("https://tellerrush.example/store/teller-rush"));
    EXPECT_FALSE(engine::openWebAddress("file:///home/player/.ssh/id_rsa"));
    EXPECT_FALSE(engine::openWebAddress("-https://tellerrush.example"));

    EXPECT_EQ(recorder.opened(), (std::vector<std::string>{"https://tellerrush.example/store/teller-rush"}));
    EXPECT_EQ(log.count("web opener: refused"), 2u);
    EXPECT_FALSE(log.contains("id_rsa"));
}

}  // namespace

namespace {

TEST(WebOpener, ABurstOfTapsOnOneLinkOpensItOnceASecond) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The clock reads `now` by reference, so adding to the variable moves time without sleeping.
    // It must be reset before `now` goes out of scope.
    engine::WebOpener::setClock([&] { return now; });
    {
        engine::RecordingWebOpener recorder;
        const std::string apps = "https://tellerrush.example/apps", store = "https://tellerrush.example/store";
        for (int i = 0; i < 100; ++i) EXPECT_TRUE(engine::openWebAddress(apps));
        EXPECT_TRUE(engine::openWebAddress(store)) << "another link is another button";
        // The second is counted per link from its last opening: at 999 ms `apps` is still held
        // back although `store` was opened in between, and at 1000 ms it opens. The attempt at 999
        // ms does not start the wait again. Calls that were held back in the burst return true all
        // the same.
        now += std::chrono::milliseconds(999);
        engine::openWebAddress(apps);
        now += std::chrono::milliseconds(1);
        engine::openWebAddress(apps);
        EXPECT_EQ(recorder.opened(), (std::vector<std::string>{apps, store, apps}));
    }
    engine::WebOpener::setClock(nullptr);
}

}  // namespace

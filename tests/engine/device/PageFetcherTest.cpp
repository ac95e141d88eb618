/*
 * Checks what a PageFetcher answers, on which thread, and what it leaves alone. A fetch works in
 * the background and puts its answer on a MainThreadQueue, so a test sees nothing until it drains
 * that queue; fetchAndWait wraps this for tests that need just the result. The tests run against
 * loopback servers, first with the request made in this process and then through a helper process,
 * with the same cases. Whether libcurl is loaded and which program is the helper are shared by the
 * whole process, so tests that depend on them check or reset them.
 */
#include "engine/device/PageFetcher.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "DeviceTestSupport.h"
#include "engine/base/Log.h"
#include "engine/base/StartGate.h"

namespace {

using devicetest::drainUntil;
using devicetest::LoopbackHttpServer;
using devicetest::waitUntil;
using namespace std::chrono_literals;

engine::PageFetchOptions quick(double timeout = 2.0, size_t maxBytes = 1 << 20) {
    engine::PageFetchOptions o;
    o.timeoutSeconds = timeout;
    o.maxBytes = maxBytes;
    return o;
}

// Fetches on its own queue and drains it here until the answer arrives.
std::optional<engine::PageResult> fetchAndWait(const std::string& address, engine::PageFetchOptions options) {
    // The queue is declared first so that it outlives the fetcher that posts to it. The callback
    // may write to a local because it runs inside drainUntil, on this thread.
    engine::MainThreadQueue queue;
    engine::PageFetcher fetcher(queue, options);
    std::optional<engine::PageResult> result;
    fetcher.fetch(address, [&](const engine::PageResult& r) { result = r; });
    // The 10 s here are well above the time limits passed in by the tests, so a fetch that times
    // out still comes back as a result with an error. An empty optional means that no answer was
    // delivered at all.
    drainUntil(
        queue, [&] { return result.has_value(); }, 10000ms);
    return result;
}

TEST(PageFetcher, DeliversThePageOnlyWhenTheMainThreadDrains) {
    LoopbackHttpServer server({{"/consent.txt", {200, "Please make a choice.", {}}}});
    engine::MainThreadQueue queue;
    engine::PageFetcher fetcher(queue, quick());
    std::optional<engine::PageResult> result;
    std::thread::id deliveredOn;
    fetcher.fetch(server.url("/consent.txt"), [&](const engine::PageResult& r) {
        result = r;
        deliveredOn = std::this_thread::get_id();
    });

    // pending() turning 1 shows that the answer is ready and queued. The result must still be
    // empty then, which proves that the callback waits for drain() instead of running on the
    // fetching thread.
    ASSERT_TRUE(waitUntil([&] { return queue.pending() == 1; }));
    EXPECT_FALSE(result.has_value());
    queue.drain();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_EQ(result->text, "Please make a choice.");
    EXPECT_EQ(result->httpStatus, 200);
}

struct FetchCase {
    const char* path;
    bool ok;
    const char* textOrError;  // the body when ok, a fragment of the reason otherwise
};

// Fetches c.path from the server (at most 100 bytes) and checks the answer.
void expectAnswer(const LoopbackHttpServer& server, const FetchCase& c) {
    // The 100 byte limit leaves room for the short texts but not for the 200 byte page.
    auto result = fetchAndWait(server.url(c.path), quick(2.0, 100));
    ASSERT_TRUE(result.has_value()) << c.path;
    EXPECT_EQ(result->ok, c.ok) << c.path << ": " << result->error;
    if (c.ok) {
        EXPECT_EQ(result->text, c.textOrError) << c.path;
    } else {
        EXPECT_NE(result->error.find(c.textOrError), std::string::npos) << c.path << ": " << result->error;
        EXPECT_TRUE(result->text.empty()) << c.path;
    }
}

TEST(PageFetcher, AnswersAndFailuresFromAServer) {
    const std::string big(200, 'x');
    // A redirect is followed to its target's text, a redirect to itself must end in an error, and
    // a redirect target has to pass the same http or https check as a first address. An empty body
    // with status 200 still counts as success, while a 500 fails and its body is not handed on.
    LoopbackHttpServer server({
        {"/plain", {200, "short text", {}}},
        {"/empty", {200, "", {}}},
        {"/moved", {302, "", {"Location: /plain"}}},
        {"/loop", {302, "", {"Location: /loop"}}},
        {"/to-file", {302, "", {"Location: file:///etc/passwd"}}},
        {"/broken", {500, "oops", {}}},
        {"/big", {200, big, {}}},
    });
    const FetchCase cases[] = {
        {"/plain", true, "short text"},
        {"/empty", true, ""},
        {"/moved", true, "short text"},
        {"/missing", false, "404"},
        {"/broken", false, "500"},
        {"/loop", false, "redirect"},
        {"/to-file", false, "not http or https"},
        {"/big", false, "larger than 100 bytes"},
    };
    for (const auto& c : cases) expectAnswer(server, c);
}

TEST(PageFetcher, AServerThatNeverAnswersTimesOut) {
    LoopbackHttpServer server({}, /*silent=*/true);
    auto started = std::chrono::steady_clock::now();
    // The limit is 0.3 s and the bound below 3 s, so a fetch that ignored its own limit would fail
    // here, either by the time taken or by the missing result.
    auto result = fetchAndWait(server.url("/consent.txt"), quick(0.3));
    auto took = std::chrono::steady_clock::now() - started;

    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "timed out");
    EXPECT_LT(took, 3s);
}

TEST(PageFetcher, RefusesAddressesThatAreNotWebAddressesWithoutTouchingTheNetwork) {
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/", "-http://127.0.0.1/", ""}) {
        auto result = fetchAndWait(address, quick());
        ASSERT_TRUE(result.has_value()) << address;
        EXPECT_FALSE(result->ok) << address;
        EXPECT_NE(result->error.find("refused"), std::string::npos) << address << ": " << result->error;
    }
}

TEST(PageFetcher, AFailedConnectionIsReportedAndLoggedWithoutTheAddress) {
    // A port nothing listens on: bound, then closed again.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));
    ::close(fd);

    // Capturing starts before the fetch so that a line logged by it is seen.
    engine::LogCapture log;
    auto result = fetchAndWait("http://127.0.0.1:" + port + "/consent.txt", quick());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok);
    EXPECT_FALSE(result->error.empty());
    // Both the error and the last log line are searched for the host and the port. With nothing
    // logged an empty string takes the line's place and passes.
    for (const std::string& text : {result->error, log.lines().empty() ? std::string() : log.lines().back().text}) {
        EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
        EXPECT_EQ(text.find(port), std::string::npos) << text;
    }
}

TEST(PageFetcher, DestroyingItCancelsARunningRequestAndDropsItsAnswer) {
    LoopbackHttpServer server({}, /*silent=*/true);
    engine::MainThreadQueue queue;
    bool called = false;
    auto started = std::chrono::steady_clock::now();
    {
        engine::PageFetcher fetcher(queue, quick(30.0));
        fetcher.fetch(server.url("/slow"), [&](const engine::PageResult&) { called = true; });
        fetcher.fetch(server.url("/queued"), [&](const engine::PageResult&) { called = true; });
        // Leaving the block before the first request has reached the server would test less: now
        // one request is in progress and the other was asked for after it. With a limit of 30 s, a
        // destructor that waited for the server could not meet the 5 s bound below.
        ASSERT_TRUE(waitUntil([&] { return server.requests() == 1; }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // Draining after the fetcher is gone would run an answer that was still queued.
    queue.drain();
    EXPECT_FALSE(called);
}

// A window that is starting closes the start gate: a request waits for its first frame
// (touching neither the library nor the network), and a fetcher destroyed meanwhile
// neither waits for the gate nor answers.
TEST(PageFetcher, ARequestWaitsForAStartingWindowsFirstFrame) {
    LoopbackHttpServer server({{"/consent.txt", {200, "Please make a choice.", {}}}});
    engine::MainThreadQueue queue;
    {
        engine::startGate::Closed starting;
        bool called = false;
        auto started = std::chrono::steady_clock::now();
        {
            engine::PageFetcher fetcher(queue, quick());
            fetcher.fetch(server.url("/consent.txt"), [&](const engine::PageResult&) { called = true; });
            // The pause gives the fetcher time to reach the gate, so that the end of the block
            // destroys it while it waits there. The zero request count below shows that it sent
            // nothing.
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "cancelled while waiting at the gate";
        queue.drain();
        EXPECT_FALSE(called);
        EXPECT_EQ(server.requests(), 0);

        // A second fetcher under the same closed gate lives on, to show that its request is held
        // back and not lost.
        engine::PageFetcher fetcher(queue, quick());
        std::optional<engine::PageResult> result;
        fetcher.fetch(server.url("/consent.txt"), [&](const engine::PageResult& r) { result = r; });
        std::this_thread::sleep_for(150ms);
        queue.drain();
        EXPECT_FALSE(result.has_value()) << "fetched before the first frame";
        EXPECT_EQ(server.requests(), 0);
        // Opening the gate is all that changes between the empty result above and the answer
        // below.
        engine::startGate::open();  // the first frame is on screen
        drainUntil(
            queue, [&] { return result.has_value(); }, 10000ms);
        ASSERT_TRUE(result.has_value());
        EXPECT_TRUE(result->ok) << result->error;
        EXPECT_EQ(result->text, "Please make a choice.");
    }
    // The gate stays open after `starting` is gone, so later tests can fetch.
    EXPECT_TRUE(engine::startGate::isOpen());
}

}  // namespace

namespace {

// The command lines of this process's page fetcher helpers, their arguments joined by spaces.
std::vector<std::string> helperCommandLines() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        long parent = 0;
        // A stat line starts like "812 (teller-rush) S 640", which gives 640 as the parent; just
        // children of this process go further. Entries of /proc that are not processes fail to
        // open or parse and are skipped, and so is a process whose name contains a space, because
        // its fields shift.
        if (!(stat >> pid >> name >> state >> parent) || parent != long(getpid())) continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        // The kernel separates the arguments with zero bytes, which would make the line hard to
        // read in a failure message.
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(engine::PageFetcher::kHelperArgument) != std::string::npos) found.push_back(line);
    }
    return found;
}

bool curlLoaded() {
    // RTLD_NOLOAD gives a handle just when the library is already in the process, so asking does
    // not load it. A handle that is returned counts as one more reference, which dlclose gives
    // back.
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
        if (void* lib = dlopen(name, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(lib);
            return true;
        }
    return false;
}

}  // namespace

TEST(PageFetcher, OpensLibcurlOnlyForItsFirstRequest) {
    // Once an earlier test has loaded libcurl the checks below can say nothing, so the result
    // depends on which tests ran before in this process.
    if (curlLoaded()) GTEST_SKIP() << "an earlier test in this process fetched a page already";
    LoopbackHttpServer server({{"/consent.txt", {200, "Please make a choice.", {}}}});
    {
        engine::MainThreadQueue queue;
        engine::PageFetcher idle(queue, quick());
    }
    EXPECT_FALSE(curlLoaded()) << "a fetcher that fetched nothing";
    // A refused address must be turned down before the library is needed; the real fetch after it
    // shows that curlLoaded() does notice a load.
    auto refused = fetchAndWait("file:///etc/passwd", quick());
    EXPECT_FALSE(curlLoaded()) << "a refused address";
    auto page = fetchAndWait(server.url("/consent.txt"), quick());
    ASSERT_TRUE(page.has_value());
    EXPECT_TRUE(page->ok) << page->error;
    EXPECT_TRUE(curlLoaded());
}

// The window fetches in a copy of the game's program started for the request: the same
// answers and failures, libcurl never loaded in the asking process, and a request given up
// (timed out, or its fetcher destroyed) ends the helper.
TEST(PageFetcher, AHelperProcessAnswersAsThisOneWouldAndLoadsNothingHere) {
    const std::string program = std::string(TR_BINARY_DIR) + "/teller-rush";
    // A missing program has to stop the test here. The fetcher falls back to fetching in this
    // process, so the answers below would still match and hide that no helper ran.
    ASSERT_EQ(access(program.c_str(), X_OK), 0) << program;
    const bool loadedBefore = curlLoaded();
    // The helper setting is static and would carry over to later tests. A destructor resets it on
    // every return, including the early one of a failed ASSERT.
    struct InThisProcessAfter {
        ~InThisProcessAfter() { engine::PageFetcher::fetchInHelper(""); }
    } after;
    engine::PageFetcher::fetchInHelper(program);
    LoopbackHttpServer server({
        {"/plain", {200, "short text", {}}},
        {"/moved", {302, "", {"Location: /plain"}}},
        {"/big", {200, std::string(200, 'x'), {}}},
    });
    for (const FetchCase& c : {FetchCase{"/plain", true, "short text"}, FetchCase{"/moved", true, "short text"},
                               FetchCase{"/missing", false, "404"}, FetchCase{"/big", false, "larger than 100 bytes"}})
        expectAnswer(server, c);

    LoopbackHttpServer silent({}, /*silent=*/true);
    auto late = fetchAndWait(silent.url("/consent.txt"), quick(0.3));
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->error, "timed out");
    engine::MainThreadQueue queue;
    bool called = false;
    auto started = std::chrono::steady_clock::now();
    {
        engine::PageFetcher fetcher(queue, quick(30.0));
        fetcher.fetch(silent.url("/slow"), [&](const engine::PageResult&) { called = true; });
        // The request that timed out above was the first this server counted, so the second is the
        // one from this fetcher.
        ASSERT_TRUE(waitUntil([&] { return silent.requests() == 2; }));
        // Every user of the machine can read a command line: the address is not on it.
        const std::vector<std::string> helpers = helperCommandLines();
        // Exactly one: the helper of the running request is there, and the one whose request timed
        // out has ended.
        ASSERT_EQ(helpers.size(), 1u);
        EXPECT_EQ(helpers[0].find("/slow"), std::string::npos) << helpers[0];
        EXPECT_EQ(helpers[0].find("127.0.0.1"), std::string::npos) << helpers[0];
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    queue.drain();
    EXPECT_FALSE(called);
    // This has to come before the fallback below, which fetches in this process. If libcurl was
    // loaded before the test began, the check would prove nothing and is left out.
    if (!loadedBefore) {
        EXPECT_FALSE(curlLoaded()) << "libcurl was loaded in the asking process";
    }
    // A helper that cannot be started (the program replaced by an update): fetched here.
    engine::PageFetcher::fetchInHelper(std::string(TR_BINARY_DIR) + "/no-such-program");
    expectAnswer(server, {"/plain", true, "short text"});
}

namespace {

// A pipe's reading end holding `text` and closed after it, as the helper's input.
int inputOf(const std::string& text) {
    // The text is written before anyone reads, so it must fit in the pipe's buffer or write would
    // block; the longest used here is 20007 bytes. Closing the writing end lets the reader see the
    // end of input. The caller closes the returned descriptor.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    EXPECT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
    close(fds[1]);
    return fds[0];
}

}  // namespace

// The helper is a program anyone may start: it checks the address and its arguments itself.
TEST(PageFetcher, TheHelperRefusesWhatTheFetcherWouldRefuse) {
    const char* args[] = {"x", engine::PageFetcher::kHelperArgument, "1000", "100", "3", "", ""};
    const char* other[] = {"x", "--other", "1000", "100", "3", "", ""};
    // The last address looks acceptable up to its line break, so the helper has to judge the whole
    // input and not its first line.
    for (const std::string address : {"file:///etc/passwd", "", "http://127.0.0.1:9/\nfile:///etc/passwd"}) {
        int input = inputOf(address);
        testing::internal::CaptureStdout();
        // A refusal is still an answer: the helper returns 0 and puts the reason on standard
        // output, which is captured here. The value 2, checked further down, is for calls it does
        // not accept at all.
        EXPECT_EQ(engine::PageFetcher::runHelper(7, const_cast<char**>(args), input), 0);
        const std::string said = testing::internal::GetCapturedStdout();
        close(input);
        // rfind with position 0 can match just at the start, so this tests the prefix of the
        // reply.
        EXPECT_EQ(said.rfind("TRPAGE 0 0 ", 0), 0u) << said;
        EXPECT_NE(said.find("refused to fetch"), std::string::npos) << said;
    }
    int input = inputOf("http://" + std::string(20000, 'h'));
    EXPECT_EQ(engine::PageFetcher::runHelper(7, const_cast<char**>(args), input), 2) << "an address beyond any page's";
    close(input);
    input = inputOf("http://127.0.0.1:9/");
    // First the marker argument is wrong, then it is right but the count of arguments is too
    // small.
    EXPECT_EQ(engine::PageFetcher::runHelper(7, const_cast<char**>(other), input), 2);
    EXPECT_EQ(engine::PageFetcher::runHelper(3, const_cast<char**>(args), input), 2);
    close(input);
}

#pragma once
// Fetches a web page as text (the consent message) on a worker thread, so the main
// thread never waits on the network. Only http and https (never from https down to
// http), a few redirects at most,
// a time limit and a size limit. The result is delivered on the main thread through
// a MainThreadQueue; destroying the fetcher cancels what is still running and drops
// results not yet delivered.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/AppDescription.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

struct PageResult {
    bool ok = false;
    std::string text;   // the body, when ok
    std::string error;  // why not, when not ok
    long httpStatus = 0;
};

struct PageFetchOptions {
    double timeoutSeconds = 5.0;
    size_t maxBytes = 1 << 20;
    int maxRedirects = 3;
    std::string userAgent = AppDescription::current().userAgent;  // empty sends none
    // A file of certificates to trust in place of the system's (a test's own server); empty: the system's.
    std::string trustedCertificates;
};

// An https address: its page must not come from plain http through a redirect.
bool isSecureAddress(const std::string& address);

class PageFetcher {
public:
    using Done = std::function<void(const PageResult&)>;

    explicit PageFetcher(MainThreadQueue& queue = MainThreadQueue::main(), PageFetchOptions options = {});
    ~PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Returns at once. `done` runs exactly once on the queue's draining thread, unless
    // the fetcher is destroyed first. Requests are served one after another.
    void fetch(const std::string& address, Done done);

    // Fetches from now on in a process of their own: `program` started with
    // kHelperArgument (the game's own program, whose main hands that to runHelper), so
    // that libcurl and its TLS stack, loaded there, never take this process's memory.
    // Empty: in this process again. Set before fetchers start.
    static void fetchInHelper(std::string program);
    static constexpr const char* kHelperArgument = "--fetch-page-helper";
    // The helper's main: fetches the page whose address it reads from `input` (to its
    // end), with the options its arguments give, and writes the result to standard
    // output; returns the exit status.
    static int runHelper(int argc, char** argv, int input = 0);

private:
    struct Job {
        std::string address;
        Done done;
    };
    void run();
    PageResult perform(const std::string& address);
    void deliver(Done done, PageResult result);

    MainThreadQueue& queue_;
    const PageFetchOptions options_;
    std::shared_ptr<std::atomic<bool>> alive_;
    std::atomic<bool> cancelling_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;  // started on the first fetch
};

}  // namespace engine

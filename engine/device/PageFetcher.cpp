#include "engine/device/PageFetcher.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"
#include "engine/base/StartGate.h"
#include "engine/device/WebAddress.h"

extern char** environ;

namespace engine {
namespace {

// libcurl is opened on the first request rather than linked: most runs fetch nothing,
// and loading it with its own libraries is a large share of a start.
struct Curl {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*perform)(CURL*) = nullptr;
    CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*cleanup)(CURL*) = nullptr;
    const char* (*strerror)(CURLcode) = nullptr;
    std::string problem;  // why it cannot be used, when it cannot
};

const Curl& curl() {
    static const Curl loaded = [] {
        Curl c;
        void* lib = openLibrary({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, "libcurl", &c.problem);
        if (!lib) return c;
        bool all = bindFunction(lib, "curl_global_init", c.globalInit) && bindFunction(lib, "curl_easy_init", c.easyInit) &&
                   bindFunction(lib, "curl_easy_setopt", c.setopt) && bindFunction(lib, "curl_easy_perform", c.perform) &&
                   bindFunction(lib, "curl_easy_getinfo", c.getinfo) && bindFunction(lib, "curl_easy_cleanup", c.cleanup) &&
                   bindFunction(lib, "curl_easy_strerror", c.strerror);
        if (!all) c.problem = "the libcurl found lacks functions the page fetcher needs";
        else if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.problem = "libcurl did not start";
        return c;
    }();
    return loaded;
}

struct Transfer {
    std::string body;
    size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancelling;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancelling->load() ? 1 : 0;
}

// The page, fetched by libcurl in this process.
PageResult fetchHere(const std::string& address, const PageFetchOptions& options, const std::atomic<bool>& cancelling) {
    PageResult result;
    const Curl& lib = engine::curl();
    if (!lib.problem.empty()) {
        result.error = lib.problem;
        return result;
    }
    CURL* curl = lib.easyInit();
    if (!curl) {
        result.error = "cannot start a web request";
        return result;
    }
    Transfer transfer{{}, options.maxBytes, false, &cancelling};
    auto timeoutMs = long(options.timeoutSeconds * 1000.0);
    lib.setopt(curl, CURLOPT_URL, address.c_str());
    // A libcurl too old to be held to http and https could be redirected anywhere. A page
    // asked for over https is never taken from plain http, whatever the redirects say.
    const bool secure = isSecureAddress(address);
    if (lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK ||
        lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") != CURLE_OK) {
        lib.cleanup(curl);
        result.error = "this libcurl cannot be limited to http and https; not fetching";
        return result;
    }
    lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    lib.setopt(curl, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    lib.setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    lib.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    lib.setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    lib.setopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (!options.userAgent.empty()) lib.setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    if (!options.trustedCertificates.empty()) lib.setopt(curl, CURLOPT_CAINFO, options.trustedCertificates.c_str());

    CURLcode rc = lib.perform(curl);
    lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    lib.cleanup(curl);

    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the page is larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        result.error = "timed out";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // The address itself was checked, so only a redirect can lead here.
        result.error = secure ? "redirected from https to an address that is not https"
                              : "redirected to an address that is not http or https";
    } else if (rc == CURLE_TOO_MANY_REDIRECTS) {
        result.error = "too many redirects";
    } else if (rc != CURLE_OK) {
        // libcurl's own message names the host it could not reach; the code's text does not.
        result.error = lib.strerror(rc);
    } else if (result.httpStatus >= 300) {
        result.error = "HTTP status " + std::to_string(result.httpStatus);
    } else {
        result.ok = true;
        result.text = std::move(transfer.body);
    }
    return result;
}

std::mutex g_helperMutex;
std::string g_helper;  // the helper program, empty: fetch in this process

std::string helperProgram() {
    std::lock_guard lock(g_helperMutex);
    return g_helper;
}

// The helper's answer on its standard output: a header line, then the error and the body.
constexpr char kAnswerTag[] = "TRPAGE";
// Far more than any page's address, and less than a pipe holds.
constexpr size_t kMostAddressBytes = 8192;

void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
    }
}

// The page, fetched by `program` started as the helper, which is killed when cancelled
// or when it outlives the time limit; *started false when it could not be started.
PageResult fetchThroughHelper(const std::string& program, const std::string& address, const PageFetchOptions& options,
                              const std::atomic<bool>& cancelling, bool* started) {
    *started = true;
    PageResult result;
    // The address goes to the helper's standard input, not its command line, which every
    // user of the machine can read. It is written before the helper starts: the pipe
    // holds it whole, so the write neither waits nor meets a closed pipe.
    if (address.size() > kMostAddressBytes) {
        result.error = "the address is too long";
        return result;
    }
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        *started = false;
        return result;
    }
    writeAll(in[1], address.data(), address.size());
    close(in[1]);
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        *started = false;
        return result;
    }
    std::vector<std::string> args = {program,
                                     PageFetcher::kHelperArgument,
                                     std::to_string(long(options.timeoutSeconds * 1000.0)),
                                     std::to_string(options.maxBytes),
                                     std::to_string(options.maxRedirects),
                                     options.userAgent,
                                     options.trustedCertificates};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&io, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        result.error = std::string("cannot start the page fetcher: ") + std::strerror(rc);
        *started = false;
        return result;
    }
    // The helper keeps to the time limit itself; this one only catches a helper that hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.timeoutSeconds + 5.0);
    const size_t most = options.maxBytes + 64 * 1024;
    std::string answer;
    bool killed = false;
    for (;;) {
        if (cancelling.load() || std::chrono::steady_clock::now() > deadline || answer.size() > most) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[16384];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer.append(buf, size_t(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (killed) {
        result.error = cancelling.load() ? "cancelled" : answer.size() > most ? "the page fetcher said too much" : "timed out";
        return result;
    }
    int ok = 0;
    long http = 0;
    size_t errorBytes = 0, bodyBytes = 0;
    char tag[8] = {};
    const size_t line = answer.find('\n');
    if (line == std::string::npos ||
        std::sscanf(answer.substr(0, line).c_str(), "%7s %d %ld %zu %zu", tag, &ok, &http, &errorBytes, &bodyBytes) != 5 ||
        std::strcmp(tag, kAnswerTag) != 0 || errorBytes > answer.size() || bodyBytes != answer.size() - line - 1 - errorBytes ||
        bodyBytes > options.maxBytes) {
        result.error = "the page fetcher stopped without an answer";
        return result;
    }
    result.ok = ok == 1;
    result.httpStatus = http;
    result.error = answer.substr(line + 1, errorBytes);
    if (result.ok) result.text = answer.substr(line + 1 + errorBytes);
    return result;
}

}  // namespace

void PageFetcher::fetchInHelper(std::string program) {
    std::lock_guard lock(g_helperMutex);
    g_helper = std::move(program);
}

int PageFetcher::runHelper(int argc, char** argv, int input) {
    if (argc != 7 || std::string(argv[1]) != kHelperArgument) return 2;
    std::string address;
    char buf[4096];
    for (;;) {
        ssize_t n = read(input, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        address.append(buf, size_t(n));
        if (address.size() > kMostAddressBytes) return 2;
    }
    PageFetchOptions options;
    options.timeoutSeconds = std::max(0L, std::atol(argv[2])) / 1000.0;
    options.maxBytes = size_t(std::strtoull(argv[3], nullptr, 10));
    options.maxRedirects = std::atoi(argv[4]);
    options.userAgent = argv[5];
    options.trustedCertificates = argv[6];
    PageResult result;
    // The address is checked here too: the helper is a program anyone can start.
    if (std::string problem = webAddressProblem(address); !problem.empty()) result.error = "refused to fetch: " + problem;
    else result = fetchHere(address, options, std::atomic<bool>{false});
    char head[128];
    std::snprintf(head, sizeof head, "%s %d %ld %zu %zu\n", kAnswerTag, result.ok ? 1 : 0, result.httpStatus, result.error.size(),
                  result.text.size());
    writeAll(STDOUT_FILENO, head, std::strlen(head));
    writeAll(STDOUT_FILENO, result.error.data(), result.error.size());
    writeAll(STDOUT_FILENO, result.text.data(), result.text.size());
    return 0;
}

PageFetcher::PageFetcher(MainThreadQueue& queue, PageFetchOptions options)
    : queue_(queue), options_(options), alive_(std::make_shared<std::atomic<bool>>(true)) {}

PageFetcher::~PageFetcher() {
    alive_->store(false);
    cancelling_.store(true);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PageFetcher::fetch(const std::string& address, Done done) {
    if (std::string problem = webAddressProblem(address); !problem.empty()) {
        PageResult refused;
        refused.error = "refused to fetch: " + problem;
        deliver(std::move(done), std::move(refused));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({address, std::move(done)});
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
}

void PageFetcher::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        PageResult result = perform(job.address);
        // The address is left out: a packager may put a key in it.
        if (!result.ok && result.error != "cancelled") logWarning("page fetcher: " + result.error);
        deliver(std::move(job.done), std::move(result));
    }
}

PageResult PageFetcher::perform(const std::string& address) {
    PageResult result;
    // A window still starting gets the loader and the cores first: the library and the
    // host lookup wait for its first frame (a little while at most), as cancelling does not.
    constexpr double kStartWaitSeconds = 2.0, kSlice = 0.02;
    for (double waited = 0; !startGate::waitOpen(kSlice) && waited < kStartWaitSeconds; waited += kSlice)
        if (cancelling_.load()) break;
    if (cancelling_.load()) {
        result.error = "cancelled";
        return result;
    }
    const std::string helper = helperProgram();
    bool started = false;
    if (!helper.empty()) result = fetchThroughHelper(helper, address, options_, cancelling_, &started);
    // A program that cannot be started again (replaced by an update while it runs) fetches here.
    return started ? result : fetchHere(address, options_, cancelling_);
}

}  // namespace engine

#include "engine/device/PageFetcher.h"

#include <curl/curl.h>

#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"
#include "engine/base/StartGate.h"
#include "engine/device/WebAddress.h"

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

}  // namespace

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
    Transfer transfer{{}, options_.maxBytes, false, &cancelling_};
    auto timeoutMs = long(options_.timeoutSeconds * 1000.0);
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
    lib.setopt(curl, CURLOPT_MAXREDIRS, long(options_.maxRedirects));
    lib.setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    lib.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBytes));
    lib.setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    lib.setopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (!options_.userAgent.empty()) lib.setopt(curl, CURLOPT_USERAGENT, options_.userAgent.c_str());
    if (!options_.trustedCertificates.empty()) lib.setopt(curl, CURLOPT_CAINFO, options_.trustedCertificates.c_str());

    CURLcode rc = lib.perform(curl);
    lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    lib.cleanup(curl);

    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the page is larger than " + std::to_string(options_.maxBytes) + " bytes";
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

}  // namespace engine

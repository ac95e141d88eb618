#include "engine/device/PageFetcher.h"

#include <curl/curl.h>

#include "engine/base/Log.h"
#include "engine/device/WebAddress.h"

namespace engine {
namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    initCurlOnce();
    PageResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "cannot start a web request";
        return result;
    }
    Transfer transfer{{}, options_.maxBytes, false, &cancelling_};
    auto timeoutMs = long(options_.timeoutSeconds * 1000.0);
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(options_.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options_.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (!options_.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, options_.userAgent.c_str());

    CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    curl_easy_cleanup(curl);

    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the page is larger than " + std::to_string(options_.maxBytes) + " bytes";
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        result.error = "timed out";
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.error = "cancelled";
    } else if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
        // The address itself was checked, so only a redirect can lead here.
        result.error = "redirected to an address that is not http or https";
    } else if (rc == CURLE_TOO_MANY_REDIRECTS) {
        result.error = "too many redirects";
    } else if (rc != CURLE_OK) {
        // libcurl's own message names the host it could not reach; the code's text does not.
        result.error = curl_easy_strerror(rc);
    } else if (result.httpStatus >= 300) {
        result.error = "HTTP status " + std::to_string(result.httpStatus);
    } else {
        result.ok = true;
        result.text = std::move(transfer.body);
    }
    return result;
}

}  // namespace engine

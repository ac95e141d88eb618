// The device services in the browser: pages fetched with the page's fetch, web
// addresses opened in a new tab, reachability from the browser's own idea of being
// online, and timed work on the page's one thread.
#include <emscripten/eventloop.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "engine/backend/web/Js.h"
#include "engine/backend/web/WebDevices.h"
#include "engine/base/Log.h"
#include "engine/device/PageFetcher.h"
#include "engine/device/Reachability.h"
#include "engine/device/TimedWorker.h"
#include "engine/device/WebAddress.h"
#include "engine/device/WebOpener.h"

namespace engine {
namespace {

struct PendingPage {
    PageFetcher* fetcher;
    std::shared_ptr<std::atomic<bool>> alive;
    std::function<void(PageResult)> finish;  // delivers on the main thread's queue
};
std::map<int, PendingPage>& pendingPages() {
    static std::map<int, PendingPage> pages;
    return pages;
}
int g_nextPage = 1;

}  // namespace

// The page fetches; several requests may be under way at once, each answered once.
PageFetcher::PageFetcher(MainThreadQueue& queue, PageFetchOptions options)
    : queue_(queue), options_(options), alive_(std::make_shared<std::atomic<bool>>(true)) {}

PageFetcher::~PageFetcher() {
    alive_->store(false);
    auto& pages = pendingPages();
    for (auto it = pages.begin(); it != pages.end();) it = it->second.fetcher == this ? pages.erase(it) : std::next(it);
}

void PageFetcher::fetch(const std::string& address, Done done) {
    if (std::string problem = webAddressProblem(address); !problem.empty()) {
        PageResult refused;
        refused.error = "refused to fetch: " + problem;
        deliver(std::move(done), std::move(refused));
        return;
    }
    int id = g_nextPage++;
    pendingPages()[id] = PendingPage{
        this, alive_, [this, done = std::move(done)](PageResult r) mutable { deliver(std::move(done), std::move(r)); }};
    trw_fetch(id, address.c_str(), options_.timeoutSeconds, int(std::min<size_t>(options_.maxBytes, 1u << 30)));
}

namespace web {

void pageFetched(int id, bool ok, int status, const char* text) {
    auto& pages = pendingPages();
    auto it = pages.find(id);
    if (it == pages.end()) return;  // its fetcher is gone
    PendingPage page = std::move(it->second);
    pages.erase(it);
    if (!page.alive->load()) return;
    PageResult result;
    result.httpStatus = status;
    if (ok) {
        result.ok = true;
        result.text = text ? text : "";
    } else {
        result.error = text && *text ? text : "the page could not be fetched";
        // The address is left out: a packager may put a key in it.
        logWarning("page fetcher: " + result.error);
    }
    page.finish(std::move(result));
}

}  // namespace web

bool Reachability::anyInterfaceUp() { return trw_online() != 0; }

bool WebOpener::launchDefault(const std::string& address) {
    if (trw_open_tab(address.c_str())) return true;
    logWarning("web opener: the browser did not open a new tab (a pop-up blocker?)");
    return false;
}

// Timed work on the page's thread: each task is a page timeout, let go with its worker.
namespace {
struct TimedTask {
    TimedWorker* owner;
    std::function<void()> task;
    long timeout = 0;
};
std::set<TimedTask*>& timedTasks() {
    static std::set<TimedTask*> tasks;
    return tasks;
}
void runTimedTask(void* data) {
    auto* t = static_cast<TimedTask*>(data);
    if (!timedTasks().erase(t)) return;
    std::unique_ptr<TimedTask> owned(t);
    try {
        owned->task();
    } catch (const std::exception& e) {
        logError(std::string("timed task: ") + e.what());
    }
}
}  // namespace

TimedWorker::TimedWorker(std::string name) : name_(std::move(name)) {}

TimedWorker::~TimedWorker() {
    auto& tasks = timedTasks();
    for (auto it = tasks.begin(); it != tasks.end();) {
        if ((*it)->owner != this) {
            ++it;
            continue;
        }
        emscripten_clear_timeout((*it)->timeout);
        delete *it;
        it = tasks.erase(it);
    }
}

void TimedWorker::after(double delaySeconds, std::function<void()> task) {
    auto* t = new TimedTask{this, std::move(task)};
    timedTasks().insert(t);
    t->timeout = emscripten_set_timeout(&runTimedTask, std::max(0.0, delaySeconds) * 1000.0, t);
}

}  // namespace engine

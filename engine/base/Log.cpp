/*
 * Writes log lines to stderr and copies them to the live captures. The captures form a chain from
 * g_capture through outer_, and one mutex guards that chain, the threshold and the printing.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;  // the ad stand-ins and the page fetcher log from their own threads
LogCapture* g_capture = nullptr;
LogLevel g_threshold = LogLevel::Info;

const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void setLogThreshold(LogLevel level) {
    std::lock_guard lock(g_logMutex);
    g_threshold = level;
}

void log(LogLevel level, std::string_view message) {
    std::lock_guard lock(g_logMutex);
    bool print = level >= g_threshold;
    if (g_capture) {
        // Every capture in the chain records the line, even one below the threshold; only the
        // innermost capture's echo decides about printing.
        for (LogCapture* c = g_capture; c; c = c->outer_) c->lines_.push_back({level, std::string(message)});
        print = print && g_capture->echo;
    }
    // A string_view need not end in NUL, so the length is passed along.
    if (print) std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(message.size()), message.data());
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_logMutex);
    outer_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_logMutex);
    // Captures must end in reverse order of their creation, or the chain would point at a dead
    // one.
    g_capture = outer_;
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

size_t LogCapture::count(std::string_view fragment) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace engine

#include "services/CustomAnalytics.h"

namespace {
// Main thread only, like every screen that names an event.
CustomAnalytics::Recorder* g_recorder = nullptr;
}

CustomAnalytics::Recorder::Recorder() : outer_(g_recorder) { g_recorder = this; }
CustomAnalytics::Recorder::~Recorder() { g_recorder = outer_; }

void CustomAnalytics::logLevelStarted(int) {}
void CustomAnalytics::logLevelFailed(int) {}
void CustomAnalytics::logLevelCompleted(int) {}

void CustomAnalytics::logDesignEvent(const std::string& eventName) {
    if (g_recorder) g_recorder->events_.push_back(eventName);
}

void CustomAnalytics::spent_virtual_currency(const std::string&, int) {}
void CustomAnalytics::earn_virtual_currency(const std::string&, int) {}
void CustomAnalytics::upgrade_item(const std::string&) {}

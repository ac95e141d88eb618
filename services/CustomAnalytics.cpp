#include "services/CustomAnalytics.h"

namespace {
// Main thread only, like every screen that names an event.
CustomAnalytics::Recorder* g_recorder = nullptr;
}  // namespace

CustomAnalytics::Recorder::Recorder() : outer_(g_recorder) { g_recorder = this; }
CustomAnalytics::Recorder::~Recorder() { g_recorder = outer_; }

void CustomAnalytics::logDesignEvent(std::string_view event) {
    if (g_recorder) g_recorder->events_.emplace_back(event);
}

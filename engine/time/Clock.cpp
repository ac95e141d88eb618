/*
 * Forwards the static Time calls to the Clock last given to setClock(). That clock is not owned,
 * so it must be replaced or set to null before it is destroyed.
 */
#include "engine/time/Clock.h"

#include <stdexcept>

namespace engine {
namespace {
Clock* g_clock = nullptr;

Clock& clockOrThrow() {
    if (!g_clock) throw std::logic_error("no scene");
    return *g_clock;
}
}  // namespace

void Time::setClock(Clock* clock) { g_clock = clock; }
Clock* Time::clock() { return g_clock; }

float Time::deltaTime() { return clockOrThrow().deltaTime(); }
double Time::time() { return clockOrThrow().time(); }
float Time::timeScale() { return clockOrThrow().timeScale(); }
void Time::setTimeScale(float s) { clockOrThrow().setTimeScale(s); }

}  // namespace engine

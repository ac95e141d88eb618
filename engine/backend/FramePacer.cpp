#include "engine/backend/FramePacer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/backend/Runtime.h"
#include "engine/ui/DrawnState.h"

namespace engine {
namespace {
constexpr double kSlack = 1e-7;
}  // namespace

// The first advance steps once, so the first picture shows the started scene.
FramePacer::FramePacer(Runtime& runtime, double now)
    : runtime_(runtime), last_(now), accumulated_(kStep), nextWake_(now), lastStepAt_(now - kStep) {}

bool FramePacer::advance(double now) {
    double elapsed = std::max(0.0, now - last_);
    last_ = now;
    if (idleFor_ <= 0) {
        accumulated_ += std::min(elapsed, kMaxStall);
    } else {
        // Asleep with nothing running: the clock catches up to the call that came due,
        // and no further (nothing watched the time in between).
        accumulated_ += std::min(elapsed, idleFor_ == std::numeric_limits<double>::infinity() ? 0.0 : idleFor_ + kStep);
    }
    // Input after a rest is answered at once: the clock stood still, nothing waits on it.
    // Otherwise steps keep to real time, so a stream of mouse moves cannot hurry the game.
    if (input_ && idleFor_ == std::numeric_limits<double>::infinity() && now - lastStepAt_ >= kStep)
        accumulated_ = std::max(accumulated_, kStep);

    bool stepped = false;
    // A whole step within rounding: sums of real time never land on it exactly.
    while (accumulated_ >= kStep - kSlack) {
        accumulated_ = std::max(0.0, accumulated_ - kStep);
        runtime_.frame(float(kStep));
        ++steps_;
        stepped = true;
        if (runtime_.quitRequested()) break;
    }
    if (stepped) {
        lastStepAt_ = now;
        input_ = false;
    }

    bool draw = redraw_ || again_;
    if (stepped || !haveDrawn_ || draw) {
        uint64_t state = drawnStateHash(runtime_.scene().root());
        draw = draw || !haveDrawn_ || state != lastDrawn_;
        if (draw) {
            lastDrawn_ = state;
            haveDrawn_ = true;
        }
    }
    redraw_ = again_ = false;
    plan(now);
    return draw;
}

void FramePacer::restartClock(double now) {
    last_ = lastStepAt_ = nextWake_ = now;
    redraw_ = true;
}

void FramePacer::drawAgain() {
    again_ = true;
    idleFor_ = 0;
    nextWake_ = std::min(nextWake_, last_ + (kStep - accumulated_));
}

void FramePacer::plan(double now) {
    // Input not yet stepped keeps the clock running until its step.
    idleFor_ = input_ ? 0 : runtime_.secondsUntilWork();
    // The next step falls due when the accumulator fills: a whole step from the last,
    // on the accumulator's own schedule rather than the sleep's rounding.
    double nextStep = now + (kStep - accumulated_);
    if (idleFor_ <= 0) nextWake_ = nextStep;
    else if (idleFor_ == std::numeric_limits<double>::infinity()) nextWake_ = idleFor_;
    else nextWake_ = std::max(nextStep, now + idleFor_);
}

}  // namespace engine

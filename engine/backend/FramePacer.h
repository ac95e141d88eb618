#pragma once
// When a window steps the game and when it draws. The game steps in fixed 1/60 s steps,
// an accumulator over real time, while anything runs; a frame is drawn only when what
// it shows changed (drawnStateHash) or the window asked for one (exposed, resized);
// when nothing runs the window sleeps until input or the next due delayed call. Steps
// come from the accumulator, not from counting frames, so the rate is 60 a second
// whatever the sleeps round to. Real time is handed in, which keeps this testable.
#include <cstdint>

namespace engine {

class Runtime;

class FramePacer {
public:
    static constexpr double kStep = 1.0 / 60.0;
    // A stall longer than this (a dragged window, a debugger) is not played as a burst.
    static constexpr double kMaxStall = 0.1;

    // `now`: the real time of the start, in seconds.
    FramePacer(Runtime& runtime, double now);

    // Input arrived (or is about to be handed to the game): the game steps soon, at once
    // after a rest, so that what it did shows.
    void inputArrived() { input_ = true; }
    // The window needs a picture whatever the scene says: exposed, resized, first frame.
    void redraw() { redraw_ = true; }
    // The last drawing stood in for art still being made at its new size: one more.
    void drawAgain();

    // Steps the game for the real time up to `now`. True when a frame should be drawn.
    bool advance(double now);
    // The real time since the last advance is not the game's (the window was being set
    // up after the first step): the clock goes on from `now`, and a frame is drawn.
    void restartClock(double now);

    // Real time at which advance should next be called; infinity: only input wakes.
    double nextWake() const { return nextWake_; }

    uint64_t steps() const { return steps_; }

private:
    void plan(double now);

    Runtime& runtime_;
    double last_;
    double accumulated_ = 0;
    double nextWake_;
    double lastStepAt_;
    // Real seconds the game could sleep when the last advance ended (see plan()).
    double idleFor_ = 0;
    uint64_t lastDrawn_ = 0;
    uint64_t steps_ = 0;
    bool input_ = false, redraw_ = true, again_ = false, haveDrawn_ = false;
};

}  // namespace engine

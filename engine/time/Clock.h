#pragma once
// The frame clock: frame time, scaled time and the time scale.
#include <cstdint>

namespace engine {

class Clock {
public:
    // Advances by one frame of `unscaledSeconds` of real time.
    void advance(float unscaledSeconds) {
        unscaledDeltaTime_ = unscaledSeconds;
        deltaTime_ = unscaledSeconds * timeScale_;
        unscaledTime_ += unscaledSeconds;
        time_ += double(unscaledSeconds) * double(timeScale_);
        ++frameCount_;
    }

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Scaled seconds since the scene started; doubles so long runs don't lose steps.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    uint64_t frameCount() const { return frameCount_; }

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1;
    double time_ = 0, unscaledTime_ = 0;
    uint64_t frameCount_ = 0;
};

// The current scene's clock, for code that has no component at hand. The scene layer
// keeps it pointing at the clock of the scene that is current; with none, these throw.
struct Time {
    static float deltaTime();
    static double time();
    static float timeScale();
    static void setTimeScale(float s);

    static void setClock(Clock* clock);
    static Clock* clock();
};

}  // namespace engine

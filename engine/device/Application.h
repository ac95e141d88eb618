#pragma once
// Quitting the application. Screens only ask; the main loop reads the request after
// the frame and ends the run, so no screen is torn down under its own handler.
#include <atomic>

namespace engine {

// A run's quit request; the one in force (InForce) answers the calls below.
struct ApplicationState {
    std::atomic<bool> quitRequested{false};
};

class Application {
public:
    static void quit();
    static bool quitRequested();
    // For tests and for a front end that keeps the process alive between runs.
    static void clearQuitRequest();
};

}  // namespace engine

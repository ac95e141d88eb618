#pragma once
// What must hold after every frame, whatever a player did: each check has a name and
// says in one line what it found. The checks read the game as it stands (the navigation
// stack, the live screens, the scheduler, the loop channel) and the save as stored.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/Runtime.h"

namespace app::monkey {

struct Break {
    std::string invariant;  // the check's name, e.g. "one-outcome"
    std::string message;    // one line: what was found
    long frame = 0;
};

// The saved values the checks compare frame to frame.
struct SavedValues {
    int levelNumber = 0, levelNumberTwo = 0, totalStars = 0, cash = 0, candies = 0, lollipop = 0;
    std::vector<int> stars;
    static SavedValues read();
};

class Invariants {
public:
    // Every check's name, in the order they run.
    static const std::vector<std::string>& names();

    // Checks by these names no longer break (to look past a fault already known).
    void allow(std::set<std::string> names) { allowed_ = std::move(names); }
    // Runs every check on the frame just stepped; the first that fails, or nothing.
    std::optional<Break> check(engine::Runtime& rt);
    // The game was closed and started again: what it showed goes, the save it left stays
    // to be compared with.
    void relaunched();
    // The screen states that have been in front so far.
    const std::set<std::string>& statesSeen() const { return states_; }

private:
    std::optional<Break> checkSave(const SavedValues& now);

    std::set<std::string> allowed_;
    std::optional<SavedValues> last_;
    std::set<std::string> states_;
    // Frames without anything a finger could tap.
    long untappableFrames_ = 0;
    // The level an outcome screen speaks of, with the progress saved when the level began.
    int levelPlaying_ = -1;
    int progressAtStart_ = 0;
    long completeShownFrames_ = 0;
};

// Every object a tap on its centre would reach: active, on the canvas, in front at that
// point, and able to take the tap (a button that is interactable, or a pointer handler).
std::vector<engine::SceneObject*> tappables(engine::Runtime& rt);
// The same for objects that take a drag.
std::vector<engine::SceneObject*> draggables(engine::Runtime& rt);
// Active objects with a trigger area: where a dragged thing can be dropped to act.
std::vector<engine::SceneObject*> dropTargets(engine::Runtime& rt);

}  // namespace app::monkey

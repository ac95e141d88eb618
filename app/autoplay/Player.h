#pragma once
// The autoplayer's hands and eyes: it sees only what is drawn (active objects, their
// texts and bars) and acts only through the pointer and the keys, as a player does.
// At `human` speed every action costs the time a casual player takes; at `fast` it
// costs only the frames the game needs to see it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/Runtime.h"
#include "engine/backend/headless/Script.h"
#include "progress/ContentRules.h"

namespace app::autoplay {

enum class Speed { Human, Fast };

class Player {
public:
    Player(engine::Runtime& runtime, Speed speed);

    // ---- eyes ----
    // The one object on screen at PATH (the script's path rules), or nullptr.
    engine::SceneObject* shown(std::string_view path) const;
    // The first object named NAME showing anywhere under the one at ROOT.
    engine::SceneObject* shownIn(std::string_view root, std::string_view name) const;
    // Its text, or nothing when it is not shown or has no text.
    std::optional<std::string> text(std::string_view path) const;
    // Shown, and a tap on its centre would land on it (nothing in front, interactable).
    bool tappable(std::string_view path) const;
    bool tappable(engine::SceneObject& o) const;
    // Filled bars show a share from 0 to 1.
    std::optional<float> fill(std::string_view path) const;

    // ---- hands: each waits the reaction time first, then acts, then steps its frames ----
    bool tap(std::string_view path);
    bool tap(engine::SceneObject& o);
    bool drag(engine::SceneObject& from, engine::SceneObject& to);
    // The same, by canvas points: what a hint shows is a place, not an object.
    bool tapAt(engine::Vec2 point);
    bool dragAlong(engine::Vec2 from, engine::Vec2 to);
    bool type(std::string_view text);
    bool key(std::string_view name);

    // Lets simulated time pass.
    void wait(float seconds);
    void step();
    long frames() const { return frames_; }
    bool quit() const { return rt_.quitRequested(); }
    engine::Runtime& runtime() { return rt_; }

private:
    void think();
    bool slide(engine::Vec2 from, engine::Vec2 to);
    void waitFrames(long n);

    engine::Runtime& rt_;
    Speed speed_;
    // How long a casual player takes (README: "How the autoplayer plays"); the content
    // checker holds the bank levels to the same figures.
    const tables::CasualPace& model_ = tables::kCasualPace;
    engine::ScriptRunner finder_;
    long frames_ = 0;
};

}  // namespace app::autoplay

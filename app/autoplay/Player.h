#pragma once
// The autoplayer's hands and eyes: it sees only what is drawn (active objects, their
// texts and bars) and acts only through the pointer and the keys, as a player does.
// At `human` speed every action costs the time a casual player takes; at `fast` it
// costs only the frames the game needs to see it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/Runtime.h"
#include "engine/backend/headless/Script.h"
#include "engine/ui/Gamepad.h"
#include "progress/ContentRules.h"

namespace app::autoplay {

enum class Speed { Human, Fast };
// The hands: a finger and a keyboard, or a controller alone (a virtual one, through the
// same controller events a window hears), which walks the focus to what it would tap.
enum class Input { Pointer, Gamepad };

class Player {
public:
    Player(engine::Runtime& runtime, Speed speed, Input input = Input::Pointer);
    ~Player();
    // Empty when the hands can play; else why not (no controller to be had).
    const std::string& problem() const { return problem_; }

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
    // A finger down and up on the point, held as long as this player holds a press.
    bool press(engine::Vec2 p);
    bool slide(engine::Vec2 from, engine::Vec2 to);
    void waitFrames(long n);
    // ---- the controller's way ----
    void pad(engine::PadButton button);
    // Walks the focus onto goal (what a finger would tap there); false when it cannot.
    bool focusOn(engine::SceneObject& goal);
    bool padTap(engine::SceneObject& o);
    bool padDrag(engine::SceneObject& from, engine::SceneObject& to);
    bool padKey(const std::string& canonical);

    engine::Runtime& rt_;
    Speed speed_;
    // How long a casual player takes (README: "How the autoplayer plays"); the content
    // checker holds the bank levels to the same figures.
    const tables::CasualPace& model_ = tables::kCasualPace;
    engine::ScriptRunner finder_;
    long frames_ = 0;
    Input input_;
    // The controller in the hands (Player.cpp).
    class Pad;
    std::unique_ptr<Pad> pad_;
    std::string problem_;
};

}  // namespace app::autoplay

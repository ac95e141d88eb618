#pragma once
// Scripted play: one command a line, '#' starts a comment (at the start of a word).
//   tap PATH                  press and release on the object's centre
//   drag PATH PATH            press on the first, move there in small steps (contacts fire
//                             while the pointer is down), release on the second
//   type TEXT                 each character through its on-screen key
//   key NAME                  Enter, Backspace, Escape (Back), Space, a letter or a digit
//   pad BUTTON                a controller's button pressed and let go: A, B, X, Y, Start,
//                             Back, Up, Down, Left, Right (Gamepad.h says what each does)
//   wait SECONDS              simulated time, stepped at the fixed frame
//   expect state NAME         the game's current state (Scene::stateName)
//   expect text PATH VALUE    the Text on that object, exactly (the rest of the line)
//   expect active PATH true|false
//   screenshot FILE
//   dump                      the live tree on standard output
// A recorded session (--record) is written in lower-level commands that step no frame,
// so that several events can fall in one frame as they did when played:
//   seed N                    first line: the seed the session ran with (read at start-up)
//   pointer down|move|up X Y  the pointer at a canvas point
//   pointer cancel            the pointer left
//   press KEY                 a key went down
// A word with spaces goes in double quotes: expect text Form/Name "WES WIGGLE".
// PATH names an object by the last names of its path: "MainMenu/PlayButton" is
// "Canvas/MainMenu/Panel/PlayButton" when that is the only match; a leading "/" anchors
// it at the root. Each input command is followed by one frame.
#include <cstdint>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Runtime;
class Scene;
class SceneObject;

enum class ScriptVerb {
    Tap,
    Drag,
    Type,
    Key,
    Pad,
    Wait,
    ExpectState,
    ExpectText,
    ExpectActive,
    Screenshot,
    Dump,
    Seed,
    Pointer,
    Press
};

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::Dump;
    int line = 0;
    std::string text;               // the line as written, for messages
    std::vector<std::string> args;  // paths, the text, the key, the file, the state
    float seconds = 0;              // wait
    bool flag = false;              // expect active
    float x = 0, y = 0;             // pointer
    uint64_t seed = 0;              // seed
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// Reads a whole script before anything runs. A line that is no command fails the
// script: *error is "FILE:LINE: what is wrong".
std::optional<Script> parseScript(std::string_view text, const std::string& file, std::string* error);

// The seed a script's `seed` line names, if it has one.
std::optional<uint64_t> scriptSeed(const Script& script);

class ScriptRunner {
public:
    // Where `dump` writes, as it runs.
    using Output = std::function<void(std::string_view)>;
    ScriptRunner(Runtime& runtime, Output out);
    // Onto a stream, flushed after each write. (The browser's program passes a function
    // and carries no streams.)
    ScriptRunner(Runtime& runtime, std::ostream& out)
        : ScriptRunner(runtime, [&out](std::string_view text) { out << text << std::flush; }) {}

    // Runs every command in order. On the first failure, false with *error as
    // "FILE:LINE: COMMAND: reason".
    bool run(const Script& script, std::string* error);
    // One command; false with the reason.
    bool runCommand(const ScriptCommand& c, std::string* reason);

    // The one live object whose path ends with these names (see above); nullptr with
    // the reason (when asked for) when none or several match.
    SceneObject* find(std::string_view path, std::string* reason) const;

    // Whether a finger on the object's centre lands on it (it shows, lies on the canvas
    // and nothing in front takes the press); false with the reason.
    bool reachable(SceneObject& o, const std::string& path, std::string* reason) const;

    // Frames stepped so far, and whether the game asked to quit on one of them.
    long frames() const { return frames_; }
    bool quit() const { return quit_; }
    // Called after every frame the script steps (the page draws each one when it times them).
    void afterEachFrame(std::function<void()> f) { afterFrame_ = std::move(f); }

private:
    void step();

    Runtime& rt_;
    Output out_;
    long frames_ = 0;
    bool quit_ = false;
    std::function<void()> afterFrame_;
};

// The live tree, one object a line: names, tags, inactive objects, components with
// what they show (texts, sprites, clips, looks).
std::string dumpTree(const Scene& scene);

}  // namespace engine

#pragma once
// Keys for the game: which keys went down this frame (Escape is the device back key)
// and on-screen keys tapped from the keyboard. A key pressed here, or a character
// typed, taps the frontmost active, interactable OnScreenKey that stands for it, so a
// physical keyboard, a script's `type` and `key`, and a finger all go the same way.
//
// Key names: "A".."Z", "0".."9", "Space", "Enter", "Backspace", "Escape", "Tab",
// "Delete", "Up", "Down", "Left", "Right", "Pause" (a controller's Start), or one
// printable character ("-", "."...).
// Names are read without regard to case; "Return" is "Enter", "Back" and "Esc" are "Escape".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class OnScreenKey;

class Keys {
public:
    // Lets go of this frame's keys at the end of every frame of the scene.
    explicit Keys(Scene& scene);
    ~Keys();
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;

    // The newest live instance, for game code (nullptr when none).
    static Keys* current();

    // Hears every key pressed, by its canonical name, before it is handled (recording hooks in here).
    std::function<void(const std::string&)> onPress;
    // Whether the named key went down this frame, on the current instance.
    static bool keyDown(std::string_view name);

    // A key went down. Marks it for this frame and taps its on-screen key, if one is
    // showing. Returns the key tapped (nullptr when none). An unknown name is logged.
    OnScreenKey* press(std::string_view name);
    // Text typed (UTF-8): every character is pressed in turn; letters as their key
    // ("a" and "A" both press "A"), a space as "Space".
    void typeText(std::string_view utf8);

    bool isDown(std::string_view name) const;
    // Keys pressed so far: what they tapped may have changed the screen since a count seen before.
    long presses() const { return presses_; }
    // Lets go of this frame's keys (the scene does this at the end of every frame).
    void endFrame() { down_.clear(); }

    // The canonical name of a key, or nothing for a name that is no key.
    static std::optional<std::string> canonicalName(std::string_view name);
    // The key a typed character stands for ("a" -> "A", " " -> "Space").
    static std::string keyForCharacter(std::string_view utf8Character);
    // The frontmost active, interactable on-screen key standing for a key name.
    OnScreenKey* findOnScreenKey(std::string_view canonical) const;

private:
    Scene& scene_;
    int hook_ = 0;
    long presses_ = 0;
    std::vector<std::string> down_;
};

}  // namespace engine

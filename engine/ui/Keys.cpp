/*
 * Turns key names and typed text into canonical names, remembers the ones pressed this frame and
 * taps the on-screen key that matches. Text is split into characters and goes through the same
 * press path as a single key. Names are made canonical before they are stored or looked up, so
 * "esc" and "Back" both count as "Escape". The scene's end-of-frame hook empties the list, so a
 * key counts as down from its press until that frame ends, not until a release.
 */
#include "engine/ui/Keys.h"

#include <algorithm>
#include <cctype>

#include "engine/base/InForce.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/HitIndex.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/Raycast.h"

namespace engine {
namespace {

struct Named {
    const char* name;
    const char* canonical;
};
// Searched in order for names longer than one character; the right-hand spelling is what down_
// stores.
constexpr Named kNamed[] = {
    {"Space", "Space"}, {"Enter", "Enter"}, {"Return", "Enter"}, {"Backspace", "Backspace"}, {"Escape", "Escape"},
    {"Esc", "Escape"},  {"Back", "Escape"}, {"Tab", "Tab"},      {"Delete", "Delete"},       {"Up", "Up"},
    {"Down", "Down"},   {"Left", "Left"},   {"Right", "Right"},  {"Pause", "Pause"},
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Bytes in the UTF-8 sequence that starts with lead (1 for a stray byte, so it is skipped alone).
size_t sequenceLength(unsigned char lead) {
    // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

Keys::Keys(Scene& scene) : scene_(scene) {
    hook_ = scene_.addHook(FramePhase::EndOfFrame, [this](float) { endFrame(); });
    InForce<Keys>::enter(this);
}

Keys::~Keys() {
    // The hook's lambda holds this, so it must not outlive the object.
    scene_.removeHook(hook_);
    InForce<Keys>::leave(this);
}

Keys* Keys::current() { return InForce<Keys>::newest(); }

bool Keys::keyDown(std::string_view name) {
    Keys* k = current();
    return k && k->isDown(name);
}

std::optional<std::string> Keys::canonicalName(std::string_view name) {
    // A single character is its own key: "a" gives "A", "7" stays "7", and a control byte gives
    // nothing.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (c == ' ') return std::string("Space");
        if (std::isalpha(c)) return std::string(1, char(std::toupper(c)));
        if (c > 0x20 && c < 0x7f) return std::string(1, char(c));
        return std::nullopt;
    }
    for (const Named& n : kNamed)
        if (equalsIgnoreCase(name, n.name)) return std::string(n.canonical);
    return std::nullopt;
}

std::string Keys::keyForCharacter(std::string_view ch) {
    // Line ends and tabs are translated first because canonicalName rejects control characters.
    // "\r\n" in typed text presses Enter twice.
    if (ch == "\n" || ch == "\r") return "Enter";
    if (ch == "\t") return "Tab";
    if (auto k = canonicalName(ch)) return *k;
    return std::string(ch);  // no key stands for it; nothing will match
}

bool Keys::isDown(std::string_view name) const {
    auto k = canonicalName(name);
    return k && std::find(down_.begin(), down_.end(), *k) != down_.end();
}

OnScreenKey* Keys::findOnScreenKey(std::string_view canonical) const { return HitIndex(scene_.root()).onScreenKey(canonical); }

OnScreenKey* Keys::press(std::string_view name) {
    auto k = canonicalName(name);
    if (!k) {
        logWarning("keys: no key named \"" + std::string(name) + "\"");
        return nullptr;
    }
    ++presses_;
    if (onPress) onPress(*k);
    // A key pressed twice in a frame is stored once, yet counted, reported and tapped both times.
    // It is stored before the tap, so click code that asks isDown already sees it.
    if (std::find(down_.begin(), down_.end(), *k) == down_.end()) down_.push_back(*k);
    OnScreenKey* key = findOnScreenKey(*k);
    if (key) key->tap();
    return key;
}

void Keys::typeText(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        // The min keeps a sequence cut short by the end of the text inside it: a three-byte lead
        // with two bytes left gives 2.
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        std::string key = keyForCharacter(text.substr(i, n));
        // Characters without a key are skipped here, since press would log a warning for each.
        if (canonicalName(key)) press(key);
        i += n;
    }
}

}  // namespace engine

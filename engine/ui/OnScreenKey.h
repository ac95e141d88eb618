#pragma once
// Marks a button as the on-screen form of a key, so that the keyboard and scripted
// typing tap it: { "type": "OnScreenKey", "key": "Enter" } next to the key's Button.
#include <string>

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Component.h"

namespace engine {

class Button;

// A key name read from a scene file: a name that is no key fails the load.
struct KeyName {
    std::string name;  // canonical (see Keys::canonicalName)
    bool operator==(const KeyName&) const = default;
};

template <>
struct FieldTraits<KeyName> {
    static void load(const nlohmann::json& j, KeyName& v, LoadContext& ctx);
    static void copy(KeyName& d, const KeyName& s, CopyContext&) { d = s; }
};

class OnScreenKey : public Component {
    TR_COMPONENT(OnScreenKey)
public:
    // A key name as Keys.h lists them.
    KeyName key;

    Button* button() const;
    // Whether a key press would tap it now: active, enabled, and its button interactable.
    bool canTap() const;
    // Taps the button as a finger would; false when it cannot be tapped now.
    bool tap();
    bool wantsUpdate() const override { return false; }
};

}  // namespace engine

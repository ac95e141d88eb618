/*
 * Ties a key name from scene data to the Button on the same object, so that a key press clicks it
 * under the same interactable check as a pointer tap.
 */
#include "engine/ui/OnScreenKey.h"

#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Keys.h"

namespace engine {

void FieldTraits<KeyName>::load(const nlohmann::json& j, KeyName& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a key name, got " + describeJson(j));
    // Stored in canonical form, so "return" in a scene file is kept as "Enter", the spelling
    // Keys::press looks up.
    auto k = Keys::canonicalName(j.get<std::string>());
    if (!k)
        ctx.fail("no key named " + describeJson(j) +
                 " (letters, digits, one printable character, Space, Enter, Backspace, Escape, Tab, Delete, Up, Down, Left, "
                 "Right, Pause)");
    v.name = *k;
}

TR_REFLECT(OnScreenKey, Component) {
    t.field("key", &OnScreenKey::key);
    t.op("Tap", &OnScreenKey::tap);
}

Button* OnScreenKey::button() const { return getComponent<Button>(); }

bool OnScreenKey::canTap() const {
    Button* b = button();
    return isActiveAndEnabled() && b && isInteractable(*b);
}

bool OnScreenKey::tap() {
    // Also guarantees that button() is not null below.
    if (!canTap()) return false;
    button()->click();
    return true;
}

}  // namespace engine

/*
 * Moves focus from button to button by enabling one Enter key and disabling the rest. An arrow
 * press looks for the next reachable button, and focus then switches the keys and places the
 * marker.
 */
#include "screens/KeyboardFocus.h"

#include "engine/scene/Scene.h"
#include "engine/ui/Keys.h"
#include "engine/ui/Raycast.h"

TR_REFLECT(KeyboardFocus, engine::Component) {
    t.field("keys", &KeyboardFocus::keys);
    t.field("marker", &KeyboardFocus::marker);
    t.op("focus", &KeyboardFocus::focus);
}

void KeyboardFocus::onStart() { focus(-1); }

bool KeyboardFocus::reachable(const engine::OnScreenKey& key) const {
    engine::SceneObject& target = key.object();
    if (!target.activeInHierarchy()) return false;
    // Hit-tests the button's centre: a popup over that point makes another object the tap target,
    // so the button counts as covered.
    return engine::tapTarget(engine::hitTest(scene().root(), engine::rectCentre(target))) == &target;
}

void KeyboardFocus::onUpdate(float) {
    int step = 0;
    if (engine::Keys::keyDown("Right") || engine::Keys::keyDown("Down")) step = 1;
    else if (engine::Keys::keyDown("Left") || engine::Keys::keyDown("Up")) step = -1;
    if (step == 0 || keys.empty()) return;
    // Arrows do nothing while a popup covers the buttons.
    bool anyReachable = false;
    for (const auto& k : keys)
        if (k && reachable(*k)) anyReachable = true;
    if (!anyReachable) return;

    const int n = int(keys.size());
    int next = focused_;
    for (int tries = 0; tries < n; ++tries) {
        // Wraps at both ends: with 4 keys, Left from 0 gives 3, and with no focus Right starts at
        // 0 and Left at 3.
        next = next < 0 ? (step > 0 ? 0 : n - 1) : (next + step + n) % n;
        if (keys[size_t(next)] && reachable(*keys[size_t(next)])) {
            focus(next);
            return;
        }
    }
}

void KeyboardFocus::focus(int index) {
    // An index outside the list clears the focus.
    focused_ = index >= 0 && index < int(keys.size()) ? index : -1;
    for (size_t i = 0; i < keys.size(); ++i)
        if (engine::OnScreenKey* k = keys[i].get()) k->setEnabled(int(i) == focused_);
    engine::SceneObject* m = marker.get();
    if (!m) return;
    engine::OnScreenKey* k = focused_ >= 0 ? keys[size_t(focused_)].get() : nullptr;
    m->setActive(k != nullptr);
    if (!k) return;
    // To the left of the button, pointing at it.
    engine::Rect r = k->object().rect().worldRect();
    // A button edge at x 100 and a marker 40 wide give x 72.
    m->rect().setWorldPosition({r.x - m->rect().size().x * 0.5f - 8, r.y + r.h * 0.5f});
}

#pragma once
// Arrow keys move a focus marker along a screen's buttons; Enter presses the one in
// focus. Each button carries an Enter key of its own that only the focused one has
// switched on, so a dialog in front with an Enter key of its own still wins, and one
// press never presses two buttons. Nothing has focus until an arrow is pressed.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/OnScreenKey.h"

class KeyboardFocus : public engine::Component {
    TR_COMPONENT(KeyboardFocus)
public:
    // In focus order; each an Enter key next to its button.
    std::vector<engine::Ref<engine::OnScreenKey>> keys;
    // Shown beside the focused button.
    engine::Ref<engine::SceneObject> marker;

    void onStart() override;
    void onUpdate(float deltaTime) override;
    // Its frame step only answers the arrow keys.
    bool busy() const override { return false; }

    // -1 while nothing has focus.
    int focused() const { return focused_; }
    void focus(int index);

private:
    // Whether a finger could reach the button now (no popup in front of it).
    bool reachable(const engine::OnScreenKey& key) const;

    int focused_ = -1;
};

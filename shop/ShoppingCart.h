#pragma once
// The cart's slots: each bought item sits in the next one, at one size whatever its
// size on the shelf.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

class ShoppingCart : public engine::Component {
    TR_COMPONENT(ShoppingCart)
public:
    static constexpr float kItemSize = 70;

    std::vector<engine::Ref<engine::SceneObject>> positions;

    bool wantsUpdate() const override { return false; }

    // Seats item in slot index; an index past the last slot leaves the item where it is.
    void SetItemPosition(engine::SceneObject* item, int index);
};

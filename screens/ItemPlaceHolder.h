#pragma once
// What a level button shows besides its number: its stars and its lock. The level
// selection fills it in; it has no behaviour of its own.
#include <vector>

#include "engine/scene/Reflect.h"
#include "engine/base/Ref.h"

class ItemPlaceHolder : public engine::Component {
    TR_COMPONENT(ItemPlaceHolder)
public:
    std::vector<engine::Ref<engine::SceneObject>> stars;
    engine::Ref<engine::SceneObject> lockedScreen;
    engine::Ref<engine::SceneObject> lockImage;
    int level = 0;
    int noOfStars = 0;
    bool wantsUpdate() const override { return false; }
};

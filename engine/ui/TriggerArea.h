#pragma once
// A 2D trigger area: a rectangle in canvas space (the object's rectangle, or a size
// and offset of its own). A contact starts the moment two enabled areas on active
// objects begin to overlap and ends when they stop overlapping or one of them goes
// away; each is heard once by every enabled component on both objects that derives
// from TriggerListener. Contacts are checked after every pointer event and every frame.
#include "engine/scene/Component.h"
#include "engine/base/Math.h"
#include "engine/scene/RectTransform.h"

namespace engine {

class TriggerArea;

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    // `other` is the area on the other object; other.object().tag tells tag pairs apart.
    virtual void onTriggerEnter(TriggerArea& other) = 0;
    virtual void onTriggerExit(TriggerArea&) {}
};

class TriggerArea : public Component {
    TR_COMPONENT(TriggerArea)
public:
    // Local size; 0 on an axis takes the object's rectangle on that axis.
    Vec2 size{0, 0};
    // Moves the area's centre from the rectangle's centre (local units).
    Vec2 offset{0, 0};
    // Shrinks every side by this much (local units); a contact needs a real overlap.
    float inset = 0;

    // The area in canvas space (the bounding box when the object is rotated).
    Rect worldArea() const;
    bool wantsUpdate() const override { return false; }
};

}  // namespace engine

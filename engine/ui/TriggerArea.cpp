/*
 * Works out a trigger area's canvas-space box by carrying its four local corners through the
 * object's transform.
 */
#include "engine/ui/TriggerArea.h"

#include <algorithm>

#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"

namespace engine {

TR_REFLECT(TriggerArea, Component) {
    t.field("size", &TriggerArea::size);
    t.field("offset", &TriggerArea::offset);
    t.field("inset", &TriggerArea::inset);
}

Rect TriggerArea::worldArea() const {
    Rect r = rect().localRect();
    // The inset comes off both sides: a rectangle 100 wide with size.x 0 and inset 10 leaves 80.
    float w = (size.x > 0 ? size.x : r.w) - 2 * inset;
    float h = (size.y > 0 ? size.y : r.h) - 2 * inset;
    // Negated tests also catch NaN, which compares false with everything.
    if (!(w > 0) || !(h > 0)) return {};
    Vec2 c{r.x + r.w * 0.5f + offset.x, r.y + r.h * 0.5f + offset.y};
    Affine2 m = rect().localToWorld();
    Vec2 corners[4] = {m.apply({c.x - w / 2, c.y - h / 2}), m.apply({c.x + w / 2, c.y - h / 2}),
                       m.apply({c.x - w / 2, c.y + h / 2}), m.apply({c.x + w / 2, c.y + h / 2})};
    // Under rotation any corner can be the extreme one, so all four are compared.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine

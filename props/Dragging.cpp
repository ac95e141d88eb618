/*
 * Stateless helpers behind both kinds of draggable item: they find the canvas, place an item under
 * the pointer and switch off its trigger area.
 */
#include "props/Dragging.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TriggerArea.h"

namespace dragging {

engine::Canvas* sceneCanvas() {
    engine::Scene* s = engine::Scene::currentOrNull();
    // A missing scene, tag or canvas component each ends in nullptr, so callers must allow for it.
    engine::SceneObject* o = s ? s->findWithTag("Canvas") : nullptr;
    return o ? o->getComponent<engine::Canvas>() : nullptr;
}

engine::Vec2 canvasPoint(const engine::Canvas*, const engine::PointerEvent& e) { return e.position; }

void follow(engine::SceneObject& item, engine::Vec2 point, bool keepDepth) {
    engine::RectTransform& r = item.rect();
    r.setWorldPosition(point);
    if (!keepDepth) r.localZ = 0;
}

void disableTrigger(engine::SceneObject& item) {
    if (auto* area = item.getComponent<engine::TriggerArea>()) area->setEnabled(false);
}

}  // namespace dragging

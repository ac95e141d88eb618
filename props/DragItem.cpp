/*
 * Looks the canvas up once at start, saves the local position when a drag begins and writes it
 * back when the drag ends, whether or not a drop happened.
 */
#include "props/DragItem.h"

#include "props/Dragging.h"

TR_REFLECT(DragItem, engine::Component) {}

void DragItem::onStart() { myCanvas = engine::Ref<engine::Canvas>(dragging::sceneCanvas()); }

void DragItem::onBeginDrag(const engine::PointerEvent&) { startPosition = rect().localPosition(); }

void DragItem::onDrag(const engine::PointerEvent& e) {
    pos = dragging::canvasPoint(myCanvas.get(), e);
    dragging::follow(object(), pos, keepsDepth());
}

void DragItem::onEndDrag(const engine::PointerEvent&) { rect().setLocalPosition(startPosition); }

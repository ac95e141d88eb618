#pragma once
// Test components that take pointer, drag and trigger events and write down what they heard.
#include <string>
#include <vector>

#include "engine/scene/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TriggerArea.h"

namespace uiprobe {

// Everything heard, in order: "click:Front", "begin:Card", "enter:Card>Keyboard", ...
std::vector<std::string>& journal();

// Wired to a button's onClick (Count) or hearing taps itself.
class TapProbe : public engine::Component,
                 public engine::PointerClickHandler,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler {
    TR_COMPONENT(TapProbe)
public:
    // When set, a click writes `says` into this text.
    engine::Ref<engine::Text> label;
    std::string says;
    bool hearTaps = false;  // also a tap handler of its own (not only through a Button)

    int count = 0;
    void Count();
    void onPointerClick(const engine::PointerEvent&) override;
    void onPointerDown(const engine::PointerEvent&) override;
    void onPointerUp(const engine::PointerEvent&) override;
    bool wantsUpdate() const override { return false; }
};

// Follows the pointer while dragged and jumps back at the end, like the game's papers;
// a contact with `dropOn` switches its own trigger area off.
class DragProbe : public engine::Component, public engine::DragHandler, public engine::TriggerListener {
    TR_COMPONENT(DragProbe)
public:
    std::string dropOn;
    engine::Ref<engine::Text> label;  // shows the tag of the last drop

    engine::Vec3 startPosition;
    int drags = 0;
    void onBeginDrag(const engine::PointerEvent& e) override;
    void onDrag(const engine::PointerEvent& e) override;
    void onEndDrag(const engine::PointerEvent& e) override;
    void onTriggerEnter(engine::TriggerArea& other) override;
    void onTriggerExit(engine::TriggerArea& other) override;
    bool wantsUpdate() const override { return false; }
};

// A drop target that hears contacts too.
class TargetProbe : public engine::Component, public engine::TriggerListener {
    TR_COMPONENT(TargetProbe)
public:
    void onTriggerEnter(engine::TriggerArea& other) override;
    void onTriggerExit(engine::TriggerArea& other) override;
    bool wantsUpdate() const override { return false; }
};

}  // namespace uiprobe

/*
 * Implements the probes that the UI tests put on objects: each event they hear is appended to one
 * shared journal as a short text. TapProbe logs button calls and taps, DragProbe follows the
 * pointer and reacts to contacts, and TargetProbe logs the receiving side. Entries start with the
 * probe's own object name, while contact entries name the other side by its tag.
 */
#include "UiProbes.h"

namespace uiprobe {

std::vector<std::string>& journal() {
    // Built on first use and kept until the program ends, so tests have to clear it themselves.
    static std::vector<std::string> j;
    return j;
}

TR_REFLECT(TapProbe, engine::Component) {
    t.field("label", &TapProbe::label);
    t.field("says", &TapProbe::says);
    t.field("hearTaps", &TapProbe::hearTaps);
    // This name is what "call": "Count" in a button's onClick refers to.
    t.op("Count", &TapProbe::Count);
}

void TapProbe::Count() {
    ++count;
    journal().push_back("click:" + object().name);
    if (label) label->text = says;
}

void TapProbe::onPointerClick(const engine::PointerEvent&) {
    // Silent by default, so a tap on a button logs its click alone.
    if (hearTaps) journal().push_back("tap:" + object().name);
}
void TapProbe::onPointerDown(const engine::PointerEvent&) {
    if (hearTaps) journal().push_back("down:" + object().name);
}
void TapProbe::onPointerUp(const engine::PointerEvent&) {
    if (hearTaps) journal().push_back("up:" + object().name);
}

TR_REFLECT(DragProbe, engine::Component) {
    t.field("dropOn", &DragProbe::dropOn);
    t.field("label", &DragProbe::label);
}

void DragProbe::onBeginDrag(const engine::PointerEvent&) {
    // Saved as a local position while the drag writes world ones, so the way back is relative to
    // the parent.
    startPosition = rect().localPosition();
    journal().push_back("begin:" + object().name);
}

void DragProbe::onDrag(const engine::PointerEvent& e) {
    ++drags;
    rect().setWorldPosition(e.position);
}

void DragProbe::onEndDrag(const engine::PointerEvent&) {
    rect().setLocalPosition(startPosition);
    journal().push_back("end:" + object().name);
}

void DragProbe::onTriggerEnter(engine::TriggerArea& other) {
    journal().push_back("enter:" + object().name + ">" + other.object().tag);
    // An empty dropOn must not match an object without a tag.
    if (!dropOn.empty() && other.object().tag == dropOn) {
        // Done inside the contact callback; the exit for this contact still follows.
        if (auto* area = getComponent<engine::TriggerArea>()) area->setEnabled(false);
        journal().push_back("drop:" + object().name + ">" + other.object().tag);
        if (label) label->text = other.object().tag;
    }
}

void DragProbe::onTriggerExit(engine::TriggerArea& other) {
    journal().push_back("exit:" + object().name + ">" + other.object().tag);
}

TR_REFLECT(TargetProbe, engine::Component) {}

void TargetProbe::onTriggerEnter(engine::TriggerArea& other) {
    journal().push_back("target-enter:" + object().name + "<" + other.object().tag);
}
void TargetProbe::onTriggerExit(engine::TriggerArea& other) {
    journal().push_back("target-exit:" + object().name + "<" + other.object().tag);
}

}  // namespace uiprobe

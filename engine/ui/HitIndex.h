#pragma once
// The screen as the pointer and the keys see it, read once: what can be hit, in drawing
// order, with what each object takes; the on-screen keys; and every live object by name.
// A driver that reads the screen many times between two frames (the autoplayer, a
// script, the random player) asks this instead of walking the whole tree for each
// question. hitTest and fingerHit (Raycast.h) and Keys::findOnScreenKey answer through a
// fresh one; its answers are of the tree as it was when they were first asked: Runtime::screen()
// has them read again after every frame, pointer event, key or change to the tree. The
// names hold for as long as the tree's objects stay the same (SceneObject::treeVersion),
// frames or not.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/RectTransform.h"

namespace engine {

class SceneObject;
class OnScreenKey;

class HitIndex {
public:
    explicit HitIndex(const SceneObject& root);
    HitIndex(const HitIndex&) = delete;
    HitIndex& operator=(const HitIndex&) = delete;

    // The topmost object hit at a canvas point, or nullptr (Raycast.h).
    SceneObject* hitTest(Vec2 canvasPoint) const;
    // What a finger `width` canvas units wide presses at the point (Raycast.h).
    SceneObject* fingerHit(Vec2 canvasPoint, float width) const;
    // The frontmost on-screen key for a canonical key name that
    // can be tapped and that a finger on its centre would reach, or nullptr.
    OnScreenKey* onScreenKey(std::string_view canonical) const;
    // What was read off the tree about what is drawn goes: it is read again when asked.
    void forgetDrawn();

    // Every live object (active or not) called `name`, or a copy of one ("Name(Clone)",
    // "Name(2)"), in tree order.
    std::vector<SceneObject*> named(std::string_view name) const;

private:
    // An object drawn and not kept from input by a group, in drawing order.
    struct Drawn {
        SceneObject* object = nullptr;
        bool hittable = false;      // hit through its rectangle (a graphic that takes the pointer, or a handler)
        bool widenable = false;     // a finger may reach it (no graphic, or one that takes the pointer)
        bool takesPointer = false;  // a button, a tap, press or drag handler
        // rectContains, with the rectangle and the way back from canvas space worked out
        // on the first question (most objects are never asked about).
        bool inside(Vec2 p) const;
        mutable bool placed = false;
        mutable Affine2 toLocal;  // canvas to its own space; `area` empty when it holds no point
        mutable Rect area;
    };
    // Each part is made on the first question that needs it.
    void indexDrawn() const;
    void indexNames() const;

    const SceneObject& root_;
    mutable std::vector<Drawn> drawn_;
    mutable std::vector<OnScreenKey*> keys_;  // of the drawn objects, in drawing order
    mutable bool drawnMade_ = false;
    // By name, and by the part before each "(" of a copy's name, the objects in tree
    // order: an open table of chains through one list, so that making it allocates
    // nothing per name.
    struct Named {
        std::string_view name;
        SceneObject* object;
        int next;  // the next entry of the same name, or -1
    };
    mutable std::vector<Named> named_;
    mutable std::vector<int> table_;  // first and last entry of a chain, by hash slot
    mutable std::vector<int> tails_;
    mutable bool namesMade_ = false;
    mutable uint64_t namesVersion_ = 0;
};

}  // namespace engine

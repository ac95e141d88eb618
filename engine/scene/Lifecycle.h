#pragma once
// The lifecycle across objects, as the scene runs it (Component.h has the hooks of one
// component). Components rely on this order; the lifecycle tests hold it.
//
// Created and enabled: when an object becomes active in the hierarchy (a load, a copy,
// setActive, a new component on an active object), each of its components in the order
// they were added gets onCreate (once in its life) and, if enabled, onEnable; then its
// children in order, depth first: a parent is created before its children, an older
// sibling and all its descendants before a younger sibling. A load or a multi-tree
// adopt puts every object in place before the first onCreate, so references resolve.
// A component on an inactive object is not created until the object is active; a
// disabled component is created but not enabled.
//
// First run: onStart runs once, at the next frame's first-run phase, in the order the
// components were enabled (so again parent before children, siblings in order), always
// before the component's first onUpdate. A component enabled during a first run gets
// its own in the same frame, in further rounds, up to kFirstRunRounds rounds a frame;
// what is left waits for the next frame. Disabled before its first run, a component
// waits for its next enable.
//
// A frame: the clock advances; BeforeUpdate hooks; first runs; onUpdate of every
// started, live component in the order it was enabled; delayed calls that are due (by
// due time, then in the order they were asked for) and sequences whose wait is over;
// AfterUpdate hooks; deferred destruction; EndOfFrame hooks.
//
// Destroyed: destroy() takes effect in the frame's destruction phase. The destroyed
// components first, then the destroyed objects: each object is disabled (onDisable of
// its live components, parent before children), then gets onDestroy (components in
// order, parent before children) and leaves its parent. An object destroyed before its
// first frame (its own destroy or an ancestor's) never gets onStart or onUpdate, but
// gets onDisable and onDestroy after the onCreate and onEnable it had. Destroys asked
// for during destruction run in further rounds, up to kDestroyRounds a frame; the rest
// in the next frame's destruction phase.
//
// Deactivating an object stops its sequences; its delayed calls keep their time. A
// fault in any hook, call or sequence step is logged with the component and the
// operation and ends only that call.

namespace engine {

inline constexpr int kFirstRunRounds = 16;
inline constexpr int kDestroyRounds = 16;

}  // namespace engine

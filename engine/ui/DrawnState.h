#pragma once
// A fingerprint of everything a renderer reads from the scene: which objects are active,
// every rectangle value, the order of siblings, and each Image, SpriteRenderer, Text,
// CanvasGroup and Button value that changes a picture. Two equal fingerprints draw the
// same frame, so a window can skip drawing (and presenting) frames where nothing it
// shows has changed, however the change was made: a setter, a field written directly,
// a tween, an animator or a screen pushed. Computing it walks the active tree once and
// does not allocate.
#include <cstdint>

namespace engine {

class SceneObject;

uint64_t drawnStateHash(const SceneObject& root);

}  // namespace engine

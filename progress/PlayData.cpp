/*
 * Finds a scene's PlayData through engine::Scene::own; the component and current-scene forms both
 * go through the scene overload.
 */
#include "progress/PlayData.h"

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

PlayData& PlayData::of(engine::Scene& scene) { return scene.own<PlayData>(); }
PlayData& PlayData::of(const engine::Component& c) { return of(c.scene()); }
PlayData& PlayData::current() { return of(engine::Scene::current()); }

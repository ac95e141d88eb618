/*
 * Starts one tween on the object, picked by actionType, and leaves the running of it to the
 * scene's TweenSystem. Six of the actions are a single repeating tween. The two blinks are chains
 * instead: a wait tween ends by calling BlinkEye or Blink, which flips the scale between 0 and 1
 * and starts the next wait. The static methods reach the same system to pause, resume or stop
 * tweens.
 */
#include "presentation/ActionManager.h"

#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/tween/TweenSystem.h"

using engine::Ease;
using engine::LoopType;
using engine::TweenSystem;
using engine::Vec3;
using Options = engine::TweenOptions;

namespace {
// Takes the TweenSystem method as a member pointer, so pause, resume and stop share one set of
// checks. A null object, one outside a scene, or a scene for which no system is found makes the
// call do nothing.
void onEachObject(engine::SceneObject* o, void (TweenSystem::*what)(const engine::SceneObject&, bool)) {
    if (!o || !o->scene()) return;
    if (TweenSystem* tweens = TweenSystem::find(*o->scene())) (tweens->*what)(*o, true);
}
}  // namespace

TR_REFLECT(ActionManager, engine::Component) {
    t.field("actionType", &ActionManager::actionType);
    t.op("TweenScaleAction", &ActionManager::TweenScaleAction);
    t.op("TweenRotateAction", &ActionManager::TweenRotateAction);
    t.op("TweenShakeAction", &ActionManager::TweenShakeAction);
    t.op("TweenPunchAction", &ActionManager::TweenPunchAction);
    t.op("TweenRotate360Action", &ActionManager::TweenRotate360Action);
    t.op("TweenRotate360FlipYAction", &ActionManager::TweenRotate360FlipYAction);
    t.op("TweenBlinkEyeAction", &ActionManager::TweenBlinkEyeAction);
    t.op("TweenBlinkAction", &ActionManager::TweenBlinkAction);
    t.op("BlinkEye", &ActionManager::BlinkEye);
    t.op("Blink", &ActionManager::Blink);
    // This and the next two ignore the component they are called on: the object in the argument
    // decides whose tweens are affected.
    t.op("PauseAllInScene", engine::ArgKind::Object,
         [](ActionManager&, const engine::OpArg& a) { ActionManager::PauseAllInScene(a.object.get()); });
    t.op("ResumeAllInScene", engine::ArgKind::Object,
         [](ActionManager&, const engine::OpArg& a) { ActionManager::ResumeAllInScene(a.object.get()); });
    t.op("StopAllInScene", engine::ArgKind::Object,
         [](ActionManager&, const engine::OpArg& a) { ActionManager::StopAllInScene(a.object.get()); });
}

void ActionManager::onStart() {
    // The blink cases begin with a wait, so the object keeps its authored scale for 0.1 or 0.2
    // seconds before the first flip.
    switch (actionType) {
        case TweenActionType::SCALE: TweenScaleAction(); break;
        case TweenActionType::ROTATE: TweenRotateAction(); break;
        case TweenActionType::BLINKEYE: TweenBlinkEyeAction(0.1f); break;
        case TweenActionType::ROTATE360: TweenRotate360Action(); break;
        case TweenActionType::ROTATE360FLIPY: TweenRotate360FlipYAction(); break;
        case TweenActionType::SHAKE: TweenShakeAction(); break;
        case TweenActionType::PUNCH: TweenPunchAction(); break;
        case TweenActionType::BLINK: TweenBlinkAction(0.2f); break;
    }
}

void ActionManager::TweenScaleAction() {
    TweenSystem::of(scene()).scaleTo(object(), {1.1f, 1.1f, 0}, 0.5f,
                                     Options().withEase(Ease::InBounce).withLoop(LoopType::PingPong));
}

void ActionManager::TweenRotateAction() {
    TweenSystem::of(scene()).rotateBy(object(), {0, 0, -0.1f}, 0.6f,
                                      Options().withEase(Ease::InOutQuad).withLoop(LoopType::PingPong));
}

void ActionManager::TweenRotate360Action() {
    // Linear easing keeps the speed even, so the spin does not slow down where one pass meets the
    // next.
    TweenSystem::of(scene()).rotateBy(object(), {0, 0, -1}, 0.8f, Options().withEase(Ease::Linear).withLoop(LoopType::Loop));
}

void ActionManager::TweenRotate360FlipYAction() {
    TweenSystem::of(scene()).rotateBy(object(), {0, -1, 0}, 0.8f, Options().withEase(Ease::Linear).withLoop(LoopType::Loop));
}

void ActionManager::TweenShakeAction() {
    TweenSystem::of(scene()).shakePosition(object(), {2, 2, 2}, 1.0f,
                                           Options().withEase(Ease::InCubic).withLoop(LoopType::PingPong));
}

void ActionManager::TweenPunchAction() {
    TweenSystem::of(scene()).punchPosition(object(), {0.25f, 0.25f, 0}, 1.0f,
                                           Options().withEase(Ease::InOutQuad).withLoop(LoopType::Loop));
}

// The target scale is read at the moment of the call, so any change to the scale has to come
// before it, or the tween would pull towards the old one.
void ActionManager::TweenBlinkEyeAction(float time) {
    // Scaling to the scale it already has is a wait that lives and pauses with the object.
    TweenSystem::of(scene()).scaleTo(object(), rect().localScale, time,
                                     Options().whenDone(engine::TweenCompletion::call(*this, &ActionManager::BlinkEye)));
}

void ActionManager::TweenBlinkAction(float time) {
    TweenSystem::of(scene()).scaleTo(object(), rect().localScale, time,
                                     Options().whenDone(engine::TweenCompletion::call(*this, &ActionManager::Blink)));
}

// The scale itself is the state, with no separate flag to keep in step. The exact comparison with
// 0 works because hiding writes a literal 0. Returns true when the object has just been shown.
bool ActionManager::toggleShown() {
    bool hidden = rect().localScale.x == 0;
    rect().localScale = hidden ? Vec3{1, 1, 1} : Vec3{0, 0, 0};
    return hidden;
}

void ActionManager::BlinkEye() {
    // Open for a tenth of a second, closed for two or three.
    bool opened = toggleShown();
    // Started after the flip, so that the wait holds the new scale.
    TweenBlinkEyeAction(opened ? 0.1f : float(engine::Random::range(2, 4)));
}

void ActionManager::Blink() {
    // Shown and hidden last equally long, so the result is not needed: 0.2 seconds each way, 0.4
    // for a full cycle.
    toggleShown();
    TweenBlinkAction(0.2f);
}

void ActionManager::PauseAllInScene(engine::SceneObject* o) { onEachObject(o, &TweenSystem::pause); }

void ActionManager::ResumeAllInScene(engine::SceneObject* o) { onEachObject(o, &TweenSystem::resume); }

void ActionManager::StopAllInScene(engine::SceneObject* o) { onEachObject(o, &TweenSystem::stop); }

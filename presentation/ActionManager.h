#pragma once
// A looping attention animation for a button or an icon, chosen in the scene and
// started when the object first runs. The engine's tween facility does the work.
#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"

enum class TweenActionType {
    SCALE = 0,
    ROTATE = 1,
    BLINKEYE = 2,
    ROTATE360 = 3,
    ROTATE360FLIPY = 4,
    SHAKE = 5,
    PUNCH = 6,
    BLINK = 7
};

TR_ENUM_NAMES(TweenActionType, "SCALE", "ROTATE", "BLINKEYE", "ROTATE360", "ROTATE360FLIPY", "SHAKE", "PUNCH", "BLINK");

class ActionManager : public engine::Component {
    TR_COMPONENT(ActionManager)
public:
    TweenActionType actionType = TweenActionType::SCALE;

    void TweenScaleAction();
    void TweenRotateAction();
    void TweenShakeAction();
    void TweenPunchAction();
    void TweenRotate360Action();
    void TweenRotate360FlipYAction();
    // Waits `time` seconds through the facility, then BlinkEye (or Blink).
    void TweenBlinkEyeAction(float time);
    void TweenBlinkAction(float time);
    // One step of the blink cycles.
    void BlinkEye();
    void Blink();

    // Every facility tween on the object and its children.
    static void PauseAllInScene(engine::SceneObject* object);
    static void ResumeAllInScene(engine::SceneObject* object);
    static void StopAllInScene(engine::SceneObject* object);

    void onStart() override;
    bool wantsUpdate() const override { return false; }

private:
    // Shows the object if it is hidden (scale x at 0), hides it otherwise.
    bool toggleShown();
};

#pragma once
// A small expandable button bar: menu, home, replay, sound, back and next buttons.
// It keeps the back and next buttons' visibility and whether the bar is expanded;
// the bar's real actions are wired in the scene.
#include "engine/scene/Reflect.h"
#include "engine/scene/SceneObject.h"

class BaseButtonsMenu : public engine::Component {
    TR_COMPONENT(BaseButtonsMenu)
public:
    bool isMenuExpanded = false;
    bool isEnable = true;
    bool isNextButtonVisible = false;
    bool isBackButtonVisible = false;
    engine::Ref<engine::SceneObject> MenuButton;
    engine::Ref<engine::SceneObject> HomeButton;
    engine::Ref<engine::SceneObject> ReplayButton;
    engine::Ref<engine::SceneObject> SoundButton;
    engine::Ref<engine::SceneObject> backButton;
    engine::Ref<engine::SceneObject> nextButton;

    void onStart() override;
    void onDisable() override;
    bool wantsUpdate() const override { return false; }

    void OnMenuButtonClicked();
    void toogleEnable();
    void showNextButton();
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    void OnSoundButtonClicked();

private:
    void applyButtonVisibility();

    bool awaitingToggle_ = false;  // a press killed the button until its animation ends
    bool staleToggle_ = false;     // a disable cut that animation short; its end is not ours
};

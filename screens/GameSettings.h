#pragma once
// The settings dialog: sound on and off, and the game's version at the foot. It freezes the game and lowers the sound
// while it is up. The choice is saved under "IsSoundOn", so a muted game starts
// muted, and the icons show the real state when the dialog opens.
#include "core/BaseMenu.h"
#include "engine/ui/Graphic.h"

class GameSettings : public BaseMenu {
    TR_COMPONENT(GameSettings)
public:
    engine::Ref<engine::SceneObject> SoundOn;
    engine::Ref<engine::SceneObject> SoundOFF;
    engine::Ref<engine::Text> VersionText;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void ToggleSoundClicked();
    void ToggleSoundONClicked();
    void ToggleSoundOFFClicked();
    void CloseSettingsClicked();
    void RateUsClicked();

private:
    void showIcons(bool soundOn);
};

#pragma once
// The base of every screen: the state it is bound to, whether it is an overlay that
// leaves the screen below it showing, and its optional button bar. Each screen places
// itself at its own depth when it first runs; the base does not move it.
#include "core/GameState.h"
#include "engine/scene/Reflect.h"
#include "engine/base/Ref.h"
#include "presentation/BaseButtonsMenu.h"

class BaseMenu : public engine::Component {
    TR_COMPONENT(BaseMenu)
public:
    GameState state = GameState::MainMenu;
    bool isPopup = false;
    engine::Ref<BaseButtonsMenu> baseButtonsMenu;

    // For scene buttons: back pops the top screen; next does nothing.
    virtual void BackBtnPressed();
    virtual void NextButtonPressed();

    // The level being played ended (LevelRun.h): a screen that holds anything of the
    // level lets it go. The registry calls it on every live screen.
    virtual void LevelRunEnded() {}

    // Whether the screens under this one are out of reach while it shows: every popup
    // but the HUD, which plays along with the screen under it.
    bool ownsInput() const { return isPopup && state != GameState::HUD; }

    // Screen hooks; the registry does not call them.
    virtual void MenuWillAppear() {}
    virtual void MenuDidAppear() {}
    virtual void MenuWillDisappear() {}
    virtual void MenuDidDisappear() {}
};

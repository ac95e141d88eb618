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

    // Screen hooks; the registry does not call them.
    virtual void MenuWillAppear() {}
    virtual void MenuDidAppear() {}
    virtual void MenuWillDisappear() {}
    virtual void MenuDidDisappear() {}
};

#pragma once
// A pause button on a screen that covers the HUD's own during play (the clerk's
// computer): it pauses the level as the HUD's button does.
#include "engine/scene/Reflect.h"

class PauseShortcut : public engine::Component {
    TR_COMPONENT(PauseShortcut)
public:
    bool wantsUpdate() const override { return false; }
    void PauseClicked();
};

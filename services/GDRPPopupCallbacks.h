#pragma once
// The main menu's data-protection popup. On a fresh install it completes both of its
// steps by itself the first time it runs and records under "GDRPEnable" that it has
// been dealt with, so the main menu does not show it again; its buttons do the same
// when pressed. Brought back by the player, it waits for the buttons.
#include <string>

#include "engine/scene/Reflect.h"
#include "engine/base/Ref.h"

class GDRPPopupCallbacks : public engine::Component {
    TR_COMPONENT(GDRPPopupCallbacks)
public:
    engine::Ref<engine::SceneObject> AccetptButton;
    engine::Ref<engine::SceneObject> AfterAccetpt;
    engine::Ref<engine::SceneObject> OkButton;
    engine::Ref<engine::SceneObject> AfterOk;
    // Deployment setting; empty takes the privacy-policy address from content/settings.json.
    std::string privacyPolicyURL;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void AcceptedButtonClicked();
    void OnOkButtonClicked();
    void OnPrivacyButtonClicked();
};

#pragma once
// The first screen: play, store, rating, quit, the maker's other apps, the privacy
// policy, and the data-protection popup with its withdraw path.
#include <string>

#include "core/BaseMenu.h"

class MainMenu : public BaseMenu {
    TR_COMPONENT(MainMenu)
public:
    engine::Ref<engine::SceneObject> SettingsPopup;
    engine::Ref<engine::SceneObject> GDPRPopup;
    engine::Ref<engine::SceneObject> AccetptButton;
    engine::Ref<engine::SceneObject> AfterAccetpt;
    engine::Ref<engine::SceneObject> OkButton;
    engine::Ref<engine::SceneObject> AfterOk;
    // Deployment setting; empty takes the address from content/settings.json.
    std::string moreAppsURL;

    void onCreate() override;
    void onStart() override;
    bool wantsUpdate() const override { return false; }

    void PlayButtonClicked();
    void QuitButtonClicked();
    void RateUsButtonClicked();
    void StoreButtonClicked();
    void MoreAppsButtonClicked();
    void OnPrivacyButtonClicked();
    void OnWithdrawButtonClicked();
    void OnSettingsYesClicked();
    void OnSettingsNoClicked();
};

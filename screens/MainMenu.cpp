/*
 * Runs the opening screen: each main button pushes another menu or opens a web page, and the
 * data-protection popup is shown or hidden from a stored flag. Withdrawing consent takes two
 * steps: one button opens the settings popup, and its yes answer brings the data-protection popup
 * back. The popups are objects switched on and off within this screen, not menus on the
 * MenuManager's stack.
 */
#include "screens/MainMenu.h"

#include "core/MenuManager.h"
#include "core/SceneLookups.h"
#include "services/Consent.h"
#include "services/DeploymentSettings.h"
#include "engine/device/WebOpener.h"
#include "engine/storage/Storage.h"
#include "presentation/SoundManager.h"
#include "screens/ScreenActions.h"
#include "services/CustomAnalytics.h"

TR_REFLECT(MainMenu, BaseMenu) {
    t.field("SettingsPopup", &MainMenu::SettingsPopup);
    t.field("GDPRPopup", &MainMenu::GDPRPopup);
    t.field("AccetptButton", &MainMenu::AccetptButton);
    t.field("AfterAccetpt", &MainMenu::AfterAccetpt);
    t.field("OkButton", &MainMenu::OkButton);
    t.field("AfterOk", &MainMenu::AfterOk);
    t.field("moreAppsURL", &MainMenu::moreAppsURL);
    t.op("PlayButtonClicked", &MainMenu::PlayButtonClicked);
    t.op("QuitButtonClicked", &MainMenu::QuitButtonClicked);
    t.op("RateUsButtonClicked", &MainMenu::RateUsButtonClicked);
    t.op("StoreButtonClicked", &MainMenu::StoreButtonClicked);
    t.op("MoreAppsButtonClicked", &MainMenu::MoreAppsButtonClicked);
    t.op("OnPrivacyButtonClicked", &MainMenu::OnPrivacyButtonClicked);
    t.op("OnWithdrawButtonClicked", &MainMenu::OnWithdrawButtonClicked);
    t.op("OnSettingsYesClicked", &MainMenu::OnSettingsYesClicked);
    t.op("OnSettingsNoClicked", &MainMenu::OnSettingsNoClicked);
}

namespace {
using scenelookups::setActive;
}  // namespace

void MainMenu::onCreate() {
    // An address set on the component wins; only an empty one is filled in, and this happens
    // before any button can use it.
    if (moreAppsURL.empty()) moreAppsURL = services::DeploymentSettings::current().links.moreApps;
}

void MainMenu::onStart() {
    // A flag never stored reads as 0, so a first run shows the popup, and any other value hides
    // it. The key must keep this exact spelling, or answers already stored would no longer be
    // found.
    setActive(GDPRPopup, engine::Storage::get().getInt("GDRPEnable", 0) == 0);
    if (SoundManager* s = SoundManager::Instance()) s->Play_BGM(s->mainMenu);
}

void MainMenu::PlayButtonClicked() {
    screens::playClick();
    CustomAnalytics::logDesignEvent("MainMenu_Play_Clicked");
    MenuManager::require().PushMenu(GameState::ModeSelection);
}

void MainMenu::QuitButtonClicked() {
    screens::playClick();
    MenuManager::require().PushMenu(GameState::Quit);
}

void MainMenu::RateUsButtonClicked() {
    screens::playClick();
    MenuManager::require().PushMenu(GameState::RateUs);
}

void MainMenu::StoreButtonClicked() {
    screens::playClick();
    MenuManager::require().PushMenu(GameState::Store);
}

void MainMenu::MoreAppsButtonClicked() {
    screens::playClick();
    engine::WebOpener::open(moreAppsURL);
}

// The address is looked up at each press, unlike moreAppsURL, which is settled in onCreate.
void MainMenu::OnPrivacyButtonClicked() { engine::WebOpener::open(services::DeploymentSettings::current().links.privacyPolicy); }

void MainMenu::OnWithdrawButtonClicked() { setActive(SettingsPopup, true); }

void MainMenu::OnSettingsYesClicked() {
    // The consent popup goes back to its first step; "GDRPEnable" is left as it is.
    setActive(SettingsPopup, false);
    setActive(GDPRPopup, true);
    // Both steps are reset as pairs, the button shown and its "After" object hidden; otherwise the
    // popup would come back in the state the last answer left it.
    setActive(AccetptButton, true);
    setActive(AfterAccetpt, false);
    setActive(OkButton, true);
    setActive(AfterOk, false);
    // The ads go non-personalised at once, and the consent screen asks anew.
    Consent::AskAgain();
}

// Closes the question and touches neither the consent nor the data-protection popup.
void MainMenu::OnSettingsNoClicked() { setActive(SettingsPopup, false); }

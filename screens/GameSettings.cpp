/*
 * Runs the sound switch and keeps the game frozen while its dialog is up. onStart lowers the
 * volume and sets the time scale to 0, and CloseSettingsClicked undoes both before it pops the
 * menu. A toggle changes three things together: the icons, the sound manager's mute state and the
 * flag that saveSound stores.
 */
#include "screens/GameSettings.h"

#include "core/GameManager.h"
#include "engine/base/AppDescription.h"
#include "core/MenuManager.h"
#include "presentation/SoundManager.h"
#include "screens/ScreenActions.h"

TR_REFLECT(GameSettings, BaseMenu) {
    t.field("SoundOn", &GameSettings::SoundOn);
    t.field("SoundOFF", &GameSettings::SoundOFF);
    t.field("VersionText", &GameSettings::VersionText);
    t.op("ToggleSoundClicked", &GameSettings::ToggleSoundClicked);
    t.op("ToggleSoundONClicked", &GameSettings::ToggleSoundONClicked);
    t.op("ToggleSoundOFFClicked", &GameSettings::ToggleSoundOFFClicked);
    t.op("CloseSettingsClicked", &GameSettings::CloseSettingsClicked);
    t.op("RateUsClicked", &GameSettings::RateUsClicked);
}

namespace {
// Remembers the choice for this run and the next launches.
void saveSound(bool on) {
    GameManager& gm = GameManager::require();
    gm.isSoundOn = on;
    // The flag on the game manager holds for this run even when no stats object is there to store
    // it.
    if (GameStats* stats = gm.gamestats.get()) stats->IsSoundOn(on);
}
}  // namespace

void GameSettings::onStart() {
    screens::placeAtDepth(*this, screens::kDialogDepth);
    if (SoundManager* s = SoundManager::Instance()) s->LowerVolume();
    screens::setTimeScale(0);
    showIcons(GameManager::require().isSoundOn);
    if (engine::Text* t = VersionText.get()) t->text = "Version " + engine::AppDescription::current().version;
}

void GameSettings::showIcons(bool soundOn) {
    if (engine::SceneObject* o = SoundOn.get()) o->setActive(soundOn);
    if (engine::SceneObject* o = SoundOFF.get()) o->setActive(!soundOn);
}

// Pressed from the sound-on state, so it mutes: the SoundOn object goes and SoundOFF appears.
void GameSettings::ToggleSoundONClicked() {
    showIcons(false);
    if (SoundManager* s = SoundManager::Instance()) s->MuteSounds();
    saveSound(false);
}

void GameSettings::ToggleSoundOFFClicked() {
    if (SoundManager* s = SoundManager::Instance()) s->UnMuteSounds();
    showIcons(true);
    saveSound(true);
}

void GameSettings::ToggleSoundClicked() {
    // The game manager's flag picks the branch, not the icons' state.
    if (GameManager::require().isSoundOn) ToggleSoundONClicked();
    else ToggleSoundOFFClicked();
}

void GameSettings::CloseSettingsClicked() {
    screens::playClick();
    screens::setTimeScale(1);
    if (SoundManager* s = SoundManager::Instance()) s->RaiseVolume();
    MenuManager::require().PopMenu();
}

void GameSettings::RateUsClicked() {
    // Neither the time scale nor the volume is restored here, unlike on closing.
    screens::playClick();
    MenuManager::require().PushMenu(GameState::RateUs);
}

#include "screens/ScreenActions.h"

#include "engine/scene/RectTransform.h"
#include "engine/time/Clock.h"
#include "presentation/SoundManager.h"
#include "services/admanager.h"

namespace screens {

void playClick() {
    if (SoundManager* s = SoundManager::Instance()) s->Play_OneShot(s->buttonclick);
}

void playWrongInput() {
    if (SoundManager* s = SoundManager::Instance()) s->Play_OneShot(s->wrongInput);
}

void requestInterstitial() {
    if (admanager* ads = admanager::Instance()) ads->ShowGenericVideoAd();
}

void setTimeScale(float scale) { engine::Time::setTimeScale(scale); }

void placeAtDepth(engine::Component& screen, float z) { screen.rect().setLocalPosition({0, 0, z}); }

}  // namespace screens

/*
 * Gives the small screens one-line calls for sounds, adverts, time and placement, so they need not
 * know the services behind them.
 */
#include "screens/ScreenActions.h"

#include "engine/scene/RectTransform.h"
#include "engine/time/Clock.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "services/AdRequests.h"

namespace screens {

void playClick() { sounds::oneShot(&SoundManager::buttonclick); }

void playWrongInput() { sounds::oneShot(&SoundManager::wrongInput); }

void requestInterstitial() { ads::ShowGenericVideoAd(); }

void setTimeScale(float scale) { engine::Time::setTimeScale(scale); }

// Sets x and y to 0 as well, so any offset the screen had is lost.
void placeAtDepth(engine::Component& screen, float z) { screen.rect().setLocalPosition({0, 0, z}); }

}  // namespace screens

#pragma once
// What the small screens do over and over: the click and refusal sounds, an
// interstitial request, the time scale, placing a screen at its depth. Each does
// nothing when the scene lacks the manager it needs.
#include "core/ScreenDepths.h"
#include "engine/scene/Component.h"

namespace screens {

void playClick();
void playWrongInput();
void requestInterstitial();
void setTimeScale(float scale);
// Local position (0, 0, z): overlays lie in front of what they cover.
void placeAtDepth(engine::Component& screen, float z);

inline constexpr float kOverlayDepth = depths::kOverlay;
inline constexpr float kDialogDepth = depths::kDialog;

}  // namespace screens

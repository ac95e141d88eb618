/*
 * Passes a pause press on to the live HUD, so both buttons share one path; without a HUD it only
 * logs.
 */
#include "screens/PauseShortcut.h"

#include "engine/base/Log.h"
#include "screens/HUD.h"

TR_REFLECT(PauseShortcut, engine::Component) { t.op("PauseClicked", &PauseShortcut::PauseClicked); }

void PauseShortcut::PauseClicked() {
    if (HUD* hud = HUD::Instance()) hud->PauseButtonCallBack();
    else engine::logWarning("pause pressed on " + object().path() + " with no HUD under it; nothing to pause");
}

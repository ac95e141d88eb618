/*
 * Registers CountingHUD's refresh so that it can be called by name.
 */
#include "ScreenTestSupport.h"

TR_REFLECT(CountingHUD, BaseMenu) { t.op("UpdateHUD", &CountingHUD::UpdateHUD); }

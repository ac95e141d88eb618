#pragma once
// The depth each screen is placed at when it first runs (its local z under the canvas):
// an overlay lies in front of what it covers, a nearer one in front of both. One table,
// so that the playing modes and the screens cannot disagree on what covers what.
namespace depths {

// The level target and level complete over a playing screen, the shortage screen.
inline constexpr float kOverlay = -1200;
// The token machine, over the hall.
inline constexpr float kTokenMachine = -1250;
// Dialogs: pause, settings, rate us, and the clerk's computer over the counter.
inline constexpr float kDialog = -2500;
// Save-me and level failed: in front of the computer screen, since a time-out there
// ends the level under it.
inline constexpr float kOutcome = -2600;

}  // namespace depths

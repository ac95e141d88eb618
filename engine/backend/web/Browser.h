#pragma once
// The browser front end: the game on a canvas in the page, driven by the page's
// animation frames (library.js and index.html hold the page's side).
//
// What runBrowser does: install the Web Audio mixer (its clip list tells which clips
// exist), the local-storage save, the browser's device services and screenshots of
// the canvas; call `boot`; run a script given with ?script= the way the headless runner
// does; draw the first frame; then return, leaving the game to the page. Each animation
// frame steps the game in fixed 1/60 s steps over the time that passed and draws it;
// a hidden tab gets no frames, and time does not run while it is away. Pointer, keys
// and typed text arrive from the page between frames. Quitting starts the game again
// at its main menu, as a page cannot close itself.
#include "engine/backend/Desktop.h"

namespace engine {

int runBrowser(const BootOptions& options, const BootFunction& boot);

}  // namespace engine

// Called by the page.
extern "C" {
// One animation frame at the page's clock (milliseconds).
void tr_frame(double nowMs);
// A pointer in the canvas element's own pixels: 0 down, 1 move, 2 up, 3 cancel.
void tr_pointer(int kind, float x, float y);
void tr_key(const char* name);
// A controller through the page's Gamepad API (standard layout): 0 connected, 1 gone,
// 2 button down, 3 button up (`button` by its name: "A", "Start", "Up"...), 4 the left
// stick at (x, y), y up.
void tr_pad(int kind, int id, const char* button, float x, float y);
void tr_text(const char* utf8);
// The tab was hidden (0) or shown again (1).
void tr_visible(int visible);
// Runs a script now, as the headless runner would; the result goes to trw_script_done.
int tr_run_script(const char* text);
// Where the object a script path names lies, as JSON: found, path, active, reachable (a
// finger on its middle gets it; else reason), x, y, w, h (its rectangle in the canvas
// element's pixels from its top-left), middle, and what it shows (text, sprite). Lives
// until the next call.
const char* tr_where(const char* path);
// Draws the frame now and keeps it as a picture under `name`.
void tr_screenshot(const char* name);
void tr_page_done(int id, int ok, int status, const char* text);
// The save as the game reads and writes it, for checking a page from its console or a
// test: a key's value as JSON (42, "QUINN"; empty when absent), and a write of one.
// The returned text lives until the next call.
const char* tr_store_read(const char* key);
int tr_store_write(const char* key, const char* json);
// Several writes as one batch ({"key": value, ...}): kept all together or not at all.
int tr_store_write_batch(const char* json);
// The device services as the game uses them, for checking a page: fetch a page (the
// result goes to trw_page_report with `token` on a later frame), open an address.
void tr_fetch_page(const char* address, int token);
int tr_open_address(const char* address);
}

#pragma once
// The page's side of the browser front end (library.js): drawing on the canvas, sound
// through Web Audio, local storage, fetch, new tabs. Only engine/backend/web calls these.
#include <cstdint>

extern "C" {
// The canvas's size in output pixels, and in page (CSS) pixels, which pointers use.
void trw_canvas_size(int* pixelW, int* pixelH, float* pageW, float* pageH);
// 1 when the page decoded every picture before the game started (a script runs at once).
int trw_all_prepared();
// The game started over with screen templates waiting: the page builds them in idle time.
void trw_templates_waiting();
// The art the first frame draws, one name a line: the page decodes it, then draws the frame.
void trw_plan(const char* names);
// The art's own size; 0 when it is missing, or not decoded yet (it is then decoded).
int trw_art_size(const char* name, int* w, int* h);
// A picture of the art for w×h output pixels: a handle (0: none) and its texel size;
// *exact is 0 for a stand-in of another size (the size is changing), asked for again later.
int trw_sprite(const char* name, int w, int h, int* texW, int* texH, int* exact);
// The text drawn white at pixelSize with the shipped font. out: fill handle, w, h,
// outline handle, outline w, outline h. 0 when there is nothing to draw; -1 when the
// frame's budget for new pictures is spent. The caller keeps the pictures and lets go of
// them (trw_release).
int trw_text(const char* text, int pixelSize, int bold, int wrapWidth, int maxHeight, int align, int outlinePx, int* out);
// New pictures (rasters, texts) are made for at most `ms` from now (0: no limit); past
// it trw_sprite gives 0 and trw_text -1 for pictures not made yet.
void trw_frame_budget(double ms);
// Runs one frame's drawing commands (see WebRenderer.cpp) inside the canvas area.
void trw_draw(const float* commands, int floats, float clipX, float clipY, float clipW, float clipH);
// Lets go of a picture (a raster or a text's) by its handle.
void trw_release(int id);
// Carries out the canvas's drawing commands now (reads one pixel), for timing a frame.
void trw_finish_frame();
// Keeps the canvas as a PNG under `name` for whoever drives the page.
void trw_keep_picture(const char* name);

int trw_audio_open();
void trw_audio_close(int channel);
void trw_audio_play(int channel, const char* url, int loop, double seconds);
void trw_audio_stop(int channel);
void trw_audio_gain(int channel, float gain);
int trw_audio_playing(int channel);

// Local storage; every call returns 0 when the browser refuses it.
int trw_store_usable();
// Keys under prefix, NUL-separated, in a buffer the caller frees; null when none.
char* trw_store_keys(const char* prefix);
char* trw_store_get(const char* key);
int trw_store_set(const char* key, const char* value);
int trw_store_remove(const char* key);
// 1 when another tab of the page holds the save (the page asked before the game started).
int trw_save_held_elsewhere();

void trw_fetch(int id, const char* url, double timeoutSeconds, int maxBytes);
int trw_open_tab(const char* url);
int trw_online();
// A script's result for whoever drives the page.
void trw_script_done(int ok, const char* report);
void trw_console(int level, const char* text);
void trw_set_title(const char* title);
// The game's full-screen wish: applied at once inside a player's gesture, else on the next tap.
void trw_full_screen(int on);
// What tr_fetch_page got: the body, or why not.
void trw_page_report(int token, int ok, int status, const char* text);
}

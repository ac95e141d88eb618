#include "engine/backend/web/Browser.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "engine/backend/Runtime.h"
#include "engine/base/AppDescription.h"
#include "engine/backend/Screenshot.h"
#include "engine/backend/headless/Script.h"
#include "engine/backend/web/Js.h"
#include "engine/content/JsonText.h"
#include "engine/backend/web/WebDevices.h"
#include "engine/backend/web/WebMixer.h"
#include "engine/backend/web/WebRenderer.h"
#include "engine/content/Resources.h"
#include "engine/device/PageFetcher.h"
#include "engine/device/WebOpener.h"
#include "engine/device/Application.h"
#include "engine/device/Display.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"
#include "engine/storage/Storage.h"

namespace engine {
namespace {

// The clip list the build packs with the content.
constexpr const char* kClipList = "/web/clips.json";
// A long stall (a debugger, a busy machine) is not played as one huge step.
constexpr double kMaxStepSeconds = 0.1;

enum class Source { None, Pointer };
constexpr float kFingerPagePixels = 44;

struct Game {
    BootOptions options;
    BootFunction boot;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<web::WebRenderer> renderer;
    double lastMs = -1;
    double pending = 0;  // real time not yet stepped
    Source source = Source::None;
};
Game* g_game = nullptr;

bool start(Game& game) {
    std::string error;
    game.runtime = game.boot(game.options, &error);
    if (!game.runtime) {
        logError("the game could not start: " + (error.empty() ? std::string("no reason given") : error));
        trw_script_done(0, nlohmann::json{{"ok", false}, {"error", error}, {"output", ""}}.dump().c_str());
        return false;
    }
    game.lastMs = -1;
    game.pending = 0;
    game.source = Source::None;
    return true;
}

// Builds the oldest screen template the start left waiting. A fault of its file is logged
// with its file, object and field, and reported again should its screen be shown.
void buildWaitingTemplate(Scene& scene) {
    try {
        scene.buildPendingTemplate();
    } catch (const std::exception& e) {
        logError(std::string("a screen template cannot be built: ") + e.what());
    }
}

// With `timed`, every frame the script steps is also drawn and finished on the canvas, and
// the report says how long each took (stepping and drawing) and on which screen.
bool runScript(Game& game, const std::string& text, const std::string& name, bool timed = false) {
    // A script plays with every screen template built, as a headless run does: none is
    // built in the middle of its frames.
    while (game.runtime->scene().pendingTemplateCount() > 0) buildWaitingTemplate(game.runtime->scene());
    std::string out;
    std::string error;
    bool ok = false;
    nlohmann::json frames = nlohmann::json::array();
    auto script = parseScript(text, name, &error);
    if (script) {
        ScriptRunner runner(*game.runtime, [&out](std::string_view text) { out += text; });
        double last = emscripten_get_now();
        if (timed)
            runner.afterEachFrame([&] {
                game.renderer->draw(game.runtime->scene(), true);
                trw_finish_frame();
                const double now = emscripten_get_now();
                frames.push_back({now - last, game.runtime->scene().stateName().value_or("")});
                last = now;
            });
        ok = runner.run(*script, &error);
        if (!ok) error += "\nlive tree:\n" + dumpTree(game.runtime->scene());
    }
    // The frames the script stepped are the game's time; the page's clock starts over.
    game.lastMs = -1;
    game.pending = 0;
    nlohmann::json report{{"ok", ok}, {"error", error}, {"output", out}};
    if (timed) report["frames"] = std::move(frames);
    trw_script_done(ok ? 1 : 0, report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return ok;
}

bool canvasScreenshot(Scene& scene, const std::string& path, std::string* error) {
    if (!g_game || !g_game->renderer) {
        if (error) *error = "the page has no canvas yet";
        return false;
    }
    g_game->renderer->draw(scene);
    trw_keep_picture(path.c_str());
    return true;
}

void step(Game& game, float seconds) {
    game.runtime->frame(seconds);
    if (!game.runtime->quitRequested()) return;
    // A page cannot close itself: quitting goes back to the start, progress kept.
    Application::clearQuitRequest();
    game.runtime.reset();
    BootOptions again = game.options;
    again.script.clear();
    again.frames.reset();
    game.options = again;
    if (start(game) && game.runtime->scene().pendingTemplateCount() > 0) trw_templates_waiting();
}

}  // namespace

int runBrowser(const BootOptions& options, const BootFunction& boot) {
    static Game game;
    g_game = &game;
    // The page is the window: it bears the program's title.
    trw_set_title(AppDescription::current().title.c_str());
    game.options = options;
    game.boot = boot;

    std::string problem;
    auto clips = Resources::readFile(kClipList, &problem);
    if (!clips) logError("sound: " + problem + "; playing without sound");
    auto mixer = std::make_shared<web::WebMixer>(clips ? *clips : std::string("{}"));
    setMixer(mixer);
    setClipLocator([mixer](const std::string& name) { return mixer->clipAddress(name); });
    setScreenshotFunction(&canvasScreenshot);
    game.renderer = std::make_unique<web::WebRenderer>();
    Display::attach([](bool on) { trw_full_screen(on ? 1 : 0); });

    if (!start(game)) return 1;
    if (!options.script.empty()) {
        auto text = Resources::readFile(options.script, &problem);
        // The script starts from what the player first sees: the scene after its first frame.
        game.runtime->frame(Runtime::kFixedStep);
        if (!text) trw_script_done(0, nlohmann::json{{"ok", false}, {"error", problem}, {"output", ""}}.dump().c_str());
        else runScript(game, *text, options.script);
    }
    if (options.frames)
        for (int i = 0; i < *options.frames && game.runtime; ++i) step(game, Runtime::kFixedStep);
    if (!game.runtime) return 0;
    // Without a script only the first frame's art is ready: the page decodes what it
    // draws and then draws it (tr_frame).
    if (trw_all_prepared()) {
        game.renderer->draw(game.runtime->scene());
    } else {
        // Planned on what the player first sees: the scene after its first step (as a script starts).
        if (!options.frames) step(game, Runtime::kFixedStep);
        if (!game.runtime) return 0;
        std::string names;
        for (const auto& name : game.renderer->plan(game.runtime->scene())) names += name + "\n";
        trw_plan(names.c_str());
    }
    return 0;
}

}  // namespace engine

using engine::g_game;

extern "C" {

void tr_frame(double nowMs) {
    if (!g_game || !g_game->runtime) return;
    engine::Game& game = *g_game;
    if (game.lastMs < 0) game.lastMs = nowMs;
    double dt = std::clamp((nowMs - game.lastMs) / 1000.0, 0.0, engine::kMaxStepSeconds);
    game.lastMs = nowMs;
    game.pending += dt;
    // Fixed steps keep a run the same as headless; a frame a little early waits for the next.
    const double fixed = engine::Runtime::kFixedStep;
    while (game.pending >= fixed * 0.999 && game.runtime) {
        engine::step(game, float(fixed));
        game.pending = std::max(0.0, game.pending - fixed);
    }
    if (game.runtime) game.renderer->draw(game.runtime->scene(), true);
}

void tr_pointer(int kind, float x, float y) {
    if (!g_game || !g_game->runtime) return;
    engine::Game& game = *g_game;
    const engine::Letterbox& box = game.renderer->pageBox();
    engine::Vec2 page{x, y};
    auto& pointer = game.runtime->pointer();
    // A fingertip is some 44 page pixels wide, whatever the screen: on a phone a small
    // button is widened to that (page pixels are CSS pixels, the page box's unit).
    pointer.fingerWidth = box.scale > 0 ? engine::kFingerPagePixels / box.scale : 0;
    switch (kind) {
        case 0:
            if (game.source == engine::Source::None && box.onCanvas(page)) {
                game.source = engine::Source::Pointer;
                pointer.pointerDown(box.toCanvas(page));
            }
            break;
        case 1:
            if (game.source == engine::Source::Pointer) pointer.pointerMove(box.toCanvas(page));
            break;
        case 2:
            if (game.source == engine::Source::Pointer) {
                game.source = engine::Source::None;
                pointer.pointerUp(box.toCanvas(page));
            }
            break;
        default:
            if (game.source == engine::Source::Pointer) {
                game.source = engine::Source::None;
                pointer.cancel();
            }
            break;
    }
}

// Idle time after the first frame: with `build`, builds one screen template the start left
// waiting (a fault of its file is logged with its file, object and field, and the screen is
// reported again should it be shown); returns how many still wait.
int tr_templates_later(int build) {
    if (!g_game || !g_game->runtime) return 0;
    engine::Scene& scene = g_game->runtime->scene();
    if (build) engine::buildWaitingTemplate(scene);
    return int(scene.pendingTemplateCount());
}

void tr_key(const char* name) {
    if (g_game && g_game->runtime && name) g_game->runtime->keys().press(name);
}

void tr_pad(int kind, int id, const char* button, float x, float y) {
    if (!g_game || !g_game->runtime) return;
    engine::Gamepad& pad = g_game->runtime->gamepad();
    switch (kind) {
        case 0: pad.connected(id, button ? button : "a controller"); break;
        case 1: pad.disconnected(id); break;
        case 2:
        case 3:
            if (auto b = engine::padButtonFromName(button ? button : "")) {
                if (kind == 2) pad.buttonDown(*b);
                else pad.buttonUp(*b);
            }
            break;
        case 4: pad.stick({x, y}); break;
        default: break;
    }
}

void tr_text(const char* utf8) {
    if (g_game && g_game->runtime && utf8) g_game->runtime->keys().typeText(utf8);
}

void tr_visible(int visible) {
    if (!g_game || !g_game->runtime) return;
    // Away, no customer's time runs out unseen; back, time starts from now.
    g_game->lastMs = -1;
    g_game->pending = 0;
    if (!visible) tr_pointer(3, 0, 0);
}

int tr_run_script(const char* text) {
    if (!g_game || !g_game->runtime || !text) return 0;
    return engine::runScript(*g_game, text, "<page>") ? 1 : 0;
}

// Where an object is on the page, for whoever drives the page with real touches (the
// browser tests): its rectangle in the canvas's CSS pixels and whether a finger on its middle reaches it.
const char* tr_where(const char* path) {
    static std::string answer;
    nlohmann::json j;
    if (!g_game || !g_game->runtime || !path) {
        j = {{"found", false}, {"reason", "the game is not running"}};
    } else {
        engine::ScriptRunner finder(*g_game->runtime, nullptr);
        std::string reason;
        if (engine::SceneObject* o = finder.find(path, &reason)) {
            const engine::Letterbox& box = g_game->renderer->pageBox();
            engine::Rect r = o->rect().worldRect();
            engine::Vec2 topLeft = box.toWindow({r.x, r.y + r.h}), middle = box.toWindow(engine::rectCentre(*o));
            bool reachable = finder.reachable(*o, path, &reason);
            j = {{"found", true},          {"path", o->path()},    {"active", o->activeInHierarchy()},
                 {"reachable", reachable}, {"x", topLeft.x},       {"y", topLeft.y},
                 {"w", r.w * box.scale},   {"h", r.h * box.scale}, {"middle", {middle.x, middle.y}}};
            if (!reachable) j["reason"] = reason;
            // What it shows, as a player reads it.
            if (auto* text = o->getComponent<engine::Text>()) j["text"] = text->text;
            if (auto* image = o->getComponent<engine::Image>()) j["sprite"] = image->sprite;
        } else {
            j = {{"found", false}, {"reason", reason}};
        }
    }
    answer = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

int tr_run_script_timed(const char* text) {
    if (!g_game || !g_game->runtime || !text) return 0;
    return engine::runScript(*g_game, text, "<page>", true) ? 1 : 0;
}

void tr_screenshot(const char* name) {
    if (!g_game || !g_game->runtime || !name) return;
    std::string error;
    engine::canvasScreenshot(g_game->runtime->scene(), name, &error);
}

void tr_page_done(int id, int ok, int status, const char* text) { engine::web::pageFetched(id, ok != 0, status, text); }

const char* tr_store_read(const char* key) {
    static std::string value;
    value.clear();
    if (!key) return value.c_str();
    auto& store = engine::Storage::get();
    if (!store.hasKey(key)) return value.c_str();
    std::string text = store.getString(key, "\x01");
    // A key holds a number or a text; getString gives the default for a number.
    if (text == "\x01") value = std::to_string(store.getInt(key));
    else value = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return value.c_str();
}

namespace {
bool storeValue(const std::string& key, const nlohmann::json& j) {
    auto& store = engine::Storage::get();
    if (j.is_number_integer() && j.get<long long>() >= INT32_MIN && j.get<long long>() <= INT32_MAX)
        return store.setInt(key, int(j.get<long long>()));
    if (j.is_string()) return store.setString(key, j.get<std::string>());
    return false;
}
}  // namespace

int tr_store_write(const char* key, const char* json) {
    if (!key || !json) return 0;
    return storeValue(key, engine::readJsonOrDiscarded(json)) ? 1 : 0;
}

int tr_store_write_batch(const char* json) {
    if (!json) return 0;
    nlohmann::json j = engine::readJsonOrDiscarded(json);
    if (!j.is_object()) return 0;
    engine::WriteBatch batch(engine::Storage::get());
    for (const auto& [key, value] : j.items())
        if (!storeValue(key, value)) return 0;  // the batch is dropped on the way out
    return batch.commit() ? 1 : 0;
}

void tr_fetch_page(const char* address, int token) {
    static engine::PageFetcher fetcher;
    fetcher.fetch(address ? address : "", [token](const engine::PageResult& r) {
        trw_page_report(token, r.ok ? 1 : 0, int(r.httpStatus), (r.ok ? r.text : r.error).c_str());
    });
}

int tr_open_address(const char* address) { return engine::WebOpener::open(address ? address : "") ? 1 : 0; }

}  // extern "C"

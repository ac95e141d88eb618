/*
 * Gives tests a scene to fill, a software canvas to draw it on and ways to read the colours back.
 * A test adds objects, calls `draw()`, then compares single pixels through `at()` and `near()`.
 * The content directory is global state, so the fixture saves it before each test and puts it back
 * afterwards.
 */
#pragma once
// Scenes built in code, drawn by the software renderer, and read back pixel by pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/OffscreenCanvas.h"
#include "engine/content/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace rendertest {

inline const engine::Color kRed{1, 0, 0, 1};
inline const engine::Color kBlue{0, 0, 1, 1};
inline const engine::Color kWhite{1, 1, 1, 1};

// Test art lives in tests/engine/backend/sdl/content; texts need the game's fonts.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::Resources::contentDir();
        engine::Resources::setContentDir(std::string(TR_SOURCE_DIR) + "/tests/engine/backend/sdl/content");
        makeCanvas(1280, 720);
    }
    void TearDown() override {
        canvas.reset();
        engine::Resources::setContentDir(saved_);
    }
    void useGameContent() { engine::Resources::setContentDir(TR_CONTENT_DIR); }

    // Replaces the canvas together with its renderer, so references to the old renderer's caches
    // must not be used afterwards; the scene stays as it is.
    void makeCanvas(int w, int h) {
        std::string error;
        canvas = engine::sdl::OffscreenCanvas::create(w, h, &error);
        ASSERT_TRUE(canvas) << error;
    }

    // The scene owns the object; with a parent, the position is relative to that parent.
    engine::SceneObject* object(engine::Vec2 pos, engine::Vec2 size, engine::SceneObject* parent = nullptr) {
        auto* o = scene.createObject("Box", parent);
        o->rect().anchoredPosition = pos;
        o->rect().sizeDelta = size;
        return o;
    }
    engine::Image* image(engine::Vec2 pos, engine::Vec2 size, const std::string& sprite, engine::Color c,
                         engine::SceneObject* parent = nullptr) {
        auto* img = object(pos, size, parent)->addComponent<engine::Image>();
        img->sprite = sprite;
        img->color = c;
        return img;
    }

    void draw() { canvas->draw(scene); }
    // The pixel under a canvas point (origin at the centre, y up).
    engine::sdl::Rgba at(float x, float y) {
        // On a 1280×720 canvas, (-300, 250) becomes pixel (340, 110).
        engine::Vec2 p = canvas->renderer().view().toPixel({x, y});
        return canvas->pixel(int(p.x), int(p.y));
    }

    engine::Scene scene;
    std::unique_ptr<engine::sdl::OffscreenCanvas> canvas;

private:
    std::filesystem::path saved_;
};

// Alpha is ignored. The default tolerance absorbs rounding: half of full red is 127.5, and 127 or
// 128 both pass against 128.
inline bool near(engine::sdl::Rgba p, int r, int g, int b, int tolerance = 3) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string str(engine::sdl::Rgba p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

}  // namespace rendertest

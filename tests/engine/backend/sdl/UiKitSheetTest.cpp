// The UI kit drawn from a scene file by the game's own renderer: every piece loads and
// lands where the file puts it. The picture is kept for people to look at.
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/backend/sdl/RenderTestSupport.h"

using namespace engine;
using namespace rendertest;

TEST_F(RenderTest, UiKitSheetDrawsEveryPiece) {
    useGameContent();
    LogCapture log;
    SceneLoader::loadScene(scene, std::string(TR_SOURCE_DIR) + "/tests/engine/backend/sdl/ui_kit.json");
    draw();
    for (const auto& line : log.lines()) ADD_FAILURE() << "logged: " << line.text;
    std::string error;
    EXPECT_TRUE(canvas->savePng(std::string(TR_BINARY_DIR) + "/ui_kit_render.png", &error)) << error;

    using Looks = bool (*)(sdl::Rgba);
    struct Spot {
        const char* what;
        Vec2 at;
        Looks looks;
    };
    const Spot spots[] = {
        {"the background between pieces", {-620, 20}, [](sdl::Rgba p) { return near(p, 0x8D, 0x97, 0xAB, 2); }},
        {"the green face of Play", {-590, 300}, [](sdl::Rgba p) { return p.g > p.r + 60 && p.g > p.b + 60; }},
        {"the blue face of Resume", {-350, 300}, [](sdl::Rgba p) { return p.b > p.r + 80 && p.b > p.g; }},
        {"the cream inset of the level popup", {124, -255}, [](sdl::Rgba p) { return p.r > 240 && p.g > 220 && p.b > 180; }},
        {"the red base of the settings close button", {-150, -78}, [](sdl::Rgba p) { return p.r > p.g + 100; }},
    };
    for (const auto& s : spots) EXPECT_TRUE(s.looks(at(s.at.x, s.at.y))) << s.what << ": " << str(at(s.at.x, s.at.y));

    // Labels are white glyphs with an ink rim: both show on the Play button's face.
    int white = 0, ink = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 60; x < 180; ++x) {
            auto p = canvas->pixel(x, y);
            white += p.r > 240 && p.g > 240 && p.b > 240;
            ink += near(p, 0x2B, 0x22, 0x40, 20);
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(ink, 100);
}

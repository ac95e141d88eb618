/*
 * Swaps in a made-up program description with use() and reads it back through the usage text, the
 * message prefix, a new scene and canvas, and new page fetch options. The description is shared by
 * the whole process, so the order counts: it is set before the objects that copy from it are made,
 * and the real one goes back at the end.
 */
#include "engine/base/AppDescription.h"

#include <gtest/gtest.h>

#include "app/Description.h"
#include "engine/backend/BootOptions.h"
#include "engine/device/PageFetcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"

namespace {

// The engine takes its name, canvas and user agent from the program's description,
// never from a game of its own.
TEST(AppDescription, TheEngineTakesTheProgramsIdentityFromIt) {
    engine::AppDescription other;
    other.name = "pinball";
    other.title = "Pinball";
    other.saveFolder = "pinball-saves";
    other.userAgent = "Pinball/2";
    other.canvasSize = {800, 600};
    engine::AppDescription::use(other);

    EXPECT_EQ(engine::usageText().rfind("usage: pinball [--headless]", 0), 0u) << engine::usageText();
    EXPECT_EQ(engine::AppDescription::current().messagePrefix(), "pinball: ");
    {
        engine::Scene scene;
        EXPECT_EQ(scene.canvasSize(), (engine::Vec2{800, 600}));
        EXPECT_EQ(scene.root().rect().size(), (engine::Vec2{800, 600}));
        auto* canvas = scene.createObject("Canvas")->addComponent<engine::Canvas>();
        EXPECT_EQ(canvas->referenceSize, (engine::Vec2{800, 600}));
        scene.setCanvasSize({1024, 768});
        EXPECT_EQ(scene.root().rect().size(), (engine::Vec2{1024, 768}));
    }
    EXPECT_EQ(engine::PageFetchOptions{}.userAgent, "Pinball/2");

    // Default options are built afresh for the check below, since the user agent is picked up when
    // they are made.
    engine::AppDescription::use(engine::AppDescription{});
    EXPECT_EQ(engine::AppDescription::current().messagePrefix(), "") << "a program without a name gets no prefix";
    EXPECT_EQ(engine::PageFetchOptions{}.userAgent, "") << "and its pages go without a user agent";

    // Without this, tests that run later in the same process would see an empty description.
    engine::AppDescription::use(app::description());
}

}  // namespace

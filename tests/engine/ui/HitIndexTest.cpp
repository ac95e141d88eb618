#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/Runtime.h"
#include "engine/base/Log.h"
#include "engine/content/SceneLoader.h"
#include "engine/ui/HitIndex.h"

using engine::Runtime;
using engine::SceneLoader;
using engine::SceneObject;

namespace {

// Back fills the middle; Front, a button over it, starts switched off.
void loadScreen(Runtime& rt) {
    SceneLoader::loadSceneText(rt.scene(), R"json({ "objects": [ { "name": "Canvas", "rect": { "stretch": true }, "children": [
        { "name": "Back", "rect": { "size": [400, 200] }, "components": [ { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Front", "active": false, "rect": { "size": [100, 100] },
          "components": [ { "type": "Image" }, { "type": "Button" } ] },
        { "name": "Coin", "children": [ { "name": "Coin(Clone)" } ] },
        { "name": "Coins" }, { "name": "Coin(2)" }, { "name": "A(1)(2)" }, { "name": "(Clone)" } ] } ] })json",
                               "screen.json");
}

std::vector<std::string> paths(const std::vector<SceneObject*>& found) {
    std::vector<std::string> out;
    for (const SceneObject* o : found) out.push_back(o->path());
    return out;
}

TEST(HitIndexTest, TheRuntimesScreenFollowsChangesToTheTreeInputAndFrames) {
    engine::LogCapture log;
    Runtime rt;
    loadScreen(rt);
    SceneObject* back = rt.scene().root().find("Canvas/Back");
    SceneObject* front = rt.scene().root().find("Canvas/Front");
    ASSERT_TRUE(back && front);
    EXPECT_EQ(rt.screen().hitTest({0, 0}), back);
    // Switched on: seen at once, frame or not.
    front->setActive(true);
    EXPECT_EQ(rt.screen().hitTest({0, 0}), front);
    // Moved by a value written straight to it: seen once a frame has passed.
    front->rect().anchoredPosition = {150, 0};
    rt.frame(Runtime::kFixedStep);
    EXPECT_EQ(rt.screen().hitTest({0, 0}), back);
    EXPECT_EQ(rt.screen().hitTest({150, 0}), front);
    // A pointer event moves it on too.
    front->rect().anchoredPosition = {0, 0};
    rt.pointer().pointerMove({300, 300});
    EXPECT_EQ(rt.screen().hitTest({0, 0}), front);
}

TEST(HitIndexTest, NamesAnswerForCopiesInTreeOrderAndLeaveOutWhatIsOnItsWayOut) {
    engine::LogCapture log;
    Runtime rt;
    loadScreen(rt);
    const engine::HitIndex& screen = rt.screen();
    EXPECT_EQ(paths(screen.named("Coin")),
              (std::vector<std::string>{"Canvas/Coin", "Canvas/Coin/Coin(Clone)", "Canvas/Coin(2)"}));
    EXPECT_EQ(paths(screen.named("A")), std::vector<std::string>{"Canvas/A(1)(2)"});
    EXPECT_EQ(paths(screen.named("A(1)")), std::vector<std::string>{"Canvas/A(1)(2)"});
    EXPECT_EQ(paths(screen.named("A(1)(2)")), std::vector<std::string>{"Canvas/A(1)(2)"});
    EXPECT_TRUE(screen.named("Coin(").empty());
    EXPECT_TRUE(screen.named("").empty());
    // Inactive objects are named too; one on its way out, and all under it, are not.
    EXPECT_EQ(paths(screen.named("Front")), std::vector<std::string>{"Canvas/Front"});
    rt.scene().destroy(rt.scene().root().find("Canvas/Coin"));
    EXPECT_EQ(paths(rt.screen().named("Coin")), std::vector<std::string>{"Canvas/Coin(2)"});
}

}  // namespace

// Scene files that are broken in size rather than in kind: too deep, too many, numbers
// past a double. Each must be refused in one line, never crash the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/content/JsonText.h"
#include "engine/content/SceneLoader.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Scene;
using engine::SceneLoader;

// Zero copies give an empty string, which nestedChildren relies on for a depth of 1.
std::string repeated(const std::string& part, std::size_t n) {
    std::string out;
    out.reserve(part.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += part;
    return out;
}

// `depth` objects, each the only child of the one before.
std::string nestedChildren(std::size_t depth) {
    // The depth must be at least 1, since depth - 1 is unsigned and would wrap to a huge count at
    // 0.
    return repeated(R"({ "name": "N", "children": [ )", depth - 1) + R"({ "name": "N" })" + repeated(" ] }", depth - 1);
}

// Each text gets a fresh scene, so the object count of one load cannot carry over into the next.
std::string loadError(const std::string& text) {
    Scene scene;
    try {
        SceneLoader::loadTemplateText(scene, text, "screens/big.json");
    } catch (const engine::SceneLoadError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(SceneLoaderLimitsTest, RefusesDepthCountAndHugeNumbersInOneLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // In the first row two objects are already open, which leaves 98 levels for arrays. The first
    // bracket is in column 36, so the 99th, the one too many, is in column 134. In the row of
    // multiplying repeats, Root and the full groups A0 to A8 make 1 + 9 * 10001 = 90010 objects;
    // A9 is the next and B9989 below it is number 100001. The last repeat is 2^32 + 1, which would
    // pass as 1 if it were cut to 32 bits before the check.
    const Case cases[] = {
        {"arrays nested in a field", R"({ "name": "Root", "rect": { "pos": )" + repeated("[", 100000) + " } }",
         "screens/big.json: not valid JSON: line 1, column 134 (at /rect/pos/0/0/0/0/.../0/0): nested deeper than 100 levels"},
        {"children nested past the reader's bound", nestedChildren(100000),
         "nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels"},
        {"a number past a double", R"({ "name": "Root", "rect": { "pos": [1e400, 0] } })",
         "screens/big.json: not valid JSON: line 1, column 37 (at /rect/pos/0): number 1e400 is too large"},
        {"repeats that multiply",
         R"({ "name": "Root", "children": [ { "name": "A", "repeat": 10000, "children": [
              { "name": "B", "repeat": 10000 } ] } ] })",
         "screens/big.json: Root/A9/B9989: more than 100000 objects in one load"},
        {"a repeat past the whole-number range", R"({ "name": "Root", "children": [ { "name": "A", "repeat": 4294967297 } ] })",
         "screens/big.json: Root/A: \"repeat\" must be a whole number from 1 to 10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = loadError(c.text);
        // The message is shortened in the output, because a fault could quote a very long path.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error.substr(0, 300);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(SceneLoaderLimitsTest, TemplatesAreFilesBelowTheSceneFolder) {
    // A device would never end the read; a file elsewhere is not content.
    const std::filesystem::path dir = std::filesystem::path(TR_SOURCE_DIR) / "content" / "scene";
    struct Case {
        const char* name;
        const char* expected;
    };
    // Two refusals are told apart: a name that is empty, absolute or climbs out of the folder is
    // turned down for its path, while one that stays below it must name a file, which the folder
    // "screens" is not.
    const Case cases[] = {
        {"/dev/zero", "main.json: template \"/dev/zero\" must be a path below the scene's folder"},
        {"../progression.json", "main.json: template \"../progression.json\" must be a path below the scene's folder"},
        {"screens", "main.json: template \"screens\" is not a file"},
        {"screens/none.json", "main.json: template \"screens/none.json\" is not a file"},
        {"", "main.json: template \"\" must be a path below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // The name is pasted in unescaped, so a case must not contain quotes or backslashes.
        const std::string text = std::string(R"({ "templates": [")") + c.name + R"("] })";
        try {
            SceneLoader::loadSceneText(scene, text, "main.json", dir);
            ADD_FAILURE() << "loaded";
        } catch (const engine::SceneLoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// With a bound of 100 the deepest chain is 99 / 2 + 1 = 50 objects, which nests 1 + 2 * 49 = 99
// levels; one more object would need 101.
TEST(SceneLoaderLimitsTest, ChildrenUpToTheBoundStillLoad) {
    // Root object plus two levels (list and object) per generation of children.
    const std::size_t deepest = (engine::kMaxJsonDepth - 1) / 2 + 1;
    Scene scene;
    engine::SceneObject* root = SceneLoader::loadTemplateText(scene, nestedChildren(deepest), "screens/deep.json");
    std::size_t depth = 1;
    // Following the first child measures the whole chain, as no object here has more than one.
    for (engine::SceneObject* o = root; !o->children().empty(); o = o->children().front().get()) ++depth;
    EXPECT_EQ(depth, deepest);
}

}  // namespace

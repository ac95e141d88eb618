#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Where a program finds its content, from where it lies: a build folder, an installed
// prefix of either layout, or nowhere (then ./content, as before any lookup).
TEST(ContentLookup, BesideTheProgramThenTheInstalledPrefix) {
    const fs::path root = fs::path(TR_BINARY_DIR) / "content-lookup";
    fs::remove_all(root);
    auto content = [&](const fs::path& dir) {
        fs::create_directories(root / dir / "scene");
        std::ofstream(root / dir / "scene" / "main.json") << "{}";
    };
    content("build/content");
    content("usr/share/games/teller-rush");
    content("opt/share/teller-rush");
    content("both/games/content");
    content("both/share/games/teller-rush");
    fs::create_directories(root / "empty/share/games/teller-rush");  // no scene: not content

    struct Case {
        const char* program;
        const char* name;
        fs::path found;
    } cases[] = {
        {"build/teller-rush", "teller-rush", root / "build/content"},
        {"usr/games/teller-rush", "teller-rush", root / "usr/share/games/teller-rush"},
        {"opt/bin/teller-rush", "teller-rush", root / "opt/share/teller-rush"},
        {"both/games/teller-rush", "teller-rush", root / "both/games/content"},
        {"empty/games/teller-rush", "teller-rush", "content"},
        {"usr/games/teller-rush", "", "content"},  // a program without a name has no prefix folder
        {"", "teller-rush", "content"},            // its own file unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const fs::path program = *c.program ? root / c.program : fs::path();
        EXPECT_EQ(Resources::findContentDir(program, c.name), c.found);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine

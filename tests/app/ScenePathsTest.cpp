// The autoplayer's paths and names against the scene files it plays: each row of
// app/autoplay/ScenePaths.h must find its object in the layout as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/ScenePaths.h"
#include "engine/content/JsonText.h"

namespace {

using app::autoplay::scene::SceneName;

// Every object of the scene files, each with its parent, as the files nest them.
struct Layout {
    struct Node {
        std::string name;
        int parent;
    };
    std::vector<Node> nodes;

    void add(const nlohmann::json& o, int parent) {
        if (!o.is_object()) return;
        nodes.push_back({o.value("name", std::string()), parent});
        const int self = int(nodes.size()) - 1;
        if (auto c = o.find("children"); c != o.end() && c->is_array())
            for (const auto& child : *c) add(child, self);
    }
    void addFile(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        nlohmann::json root = engine::readJson(text.str());
        if (auto objects = root.find("objects"); objects != root.end() && objects->is_array())
            for (const auto& o : *objects) add(o, -1);
        else add(root, -1);
    }

    // The objects at PATH: each name the child of the one before, the first anywhere.
    std::vector<int> at(std::string_view path) const {
        std::vector<std::string_view> segs;
        for (size_t start = 0;;) {
            size_t slash = path.find('/', start);
            segs.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        std::vector<int> out;
        for (int i = 0; i < int(nodes.size()); ++i) {
            int n = i;
            bool match = true;
            for (size_t k = segs.size(); k-- > 0;) {
                if (n < 0 || nodes[size_t(n)].name != segs[k]) {
                    match = false;
                    break;
                }
                n = nodes[size_t(n)].parent;
            }
            if (match) out.push_back(i);
        }
        return out;
    }
    bool under(int node, int root) const {
        for (int n = nodes[size_t(node)].parent; n >= 0; n = nodes[size_t(n)].parent)
            if (n == root) return true;
        return false;
    }
    // The objects under any of ROOTS named NAME (or, for a prefix, beginning with it).
    std::vector<int> named(const std::vector<int>& roots, std::string_view name, bool prefix) const {
        std::vector<int> out;
        for (int i = 0; i < int(nodes.size()); ++i) {
            const std::string& n = nodes[size_t(i)].name;
            if (!(prefix ? n.rfind(name, 0) == 0 : n == name)) continue;
            for (int r : roots)
                if (under(i, r)) {
                    out.push_back(i);
                    break;
                }
        }
        return out;
    }
};

// What each row finds: a path on its own, a name under what its root row found.
std::map<std::string_view, std::vector<int>> find(const Layout& layout, const std::vector<SceneName>& rows,
                                                  std::vector<std::string>& missing) {
    std::map<std::string_view, std::vector<int>> found;
    for (const SceneName& row : rows) {
        std::vector<int> objects;
        if (row.kind == SceneName::Kind::Path) {
            objects = layout.at(row.text);
        } else if (auto root = found.find(row.root); root == found.end()) {
            missing.push_back(std::string(row.constant) + ": its root " + std::string(row.root) + " is not a row above it");
            continue;
        } else {
            objects = layout.named(root->second, row.text, row.kind == SceneName::Kind::Prefix);
        }
        if (objects.empty())
            missing.push_back(std::string(row.constant) + " (\"" + std::string(row.text) + "\"" +
                              (row.kind == SceneName::Kind::Path ? "" : " under " + std::string(row.root)) + ")");
        found[row.constant] = std::move(objects);
    }
    return found;
}

Layout gameLayout() {
    Layout layout;
    const std::filesystem::path scenes = std::filesystem::path(TR_CONTENT_DIR) / "scene";
    layout.addFile(scenes / "main.json");
    for (const auto& e : std::filesystem::directory_iterator(scenes / "screens"))
        if (e.path().extension() == ".json") layout.addFile(e.path());
    return layout;
}

TEST(AutoplaySceneNames, EveryPathAndNameTheAutoplayerUsesIsInTheSceneFiles) {
    const Layout layout = gameLayout();
    ASSERT_GT(layout.nodes.size(), 100u);
    std::vector<std::string> missing;
    find(layout, {std::begin(app::autoplay::scene::kSceneNames), std::end(app::autoplay::scene::kSceneNames)}, missing);
    std::string all;
    for (const auto& m : missing) all += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "not in content/scene (mend app/autoplay/ScenePaths.h or the layout):" << all;
}

// A moved object, a renamed one and a name looked for under the wrong screen are each caught.
TEST(AutoplaySceneNames, AMovedOrRenamedObjectIsReportedByItsRow) {
    const Layout layout = gameLayout();
    using K = SceneName::Kind;
    const std::vector<SceneName> rows = {
        {"kSaveMe", K::Path, {}, "SaveMe"},
        {"kCandyOneLevelUp", K::Path, {}, "SaveMe/Candy"},  // it sits in the panel
        {"kPanelCandy", K::Path, {}, "SaveMe/Panel/Candy"},
        {"kUse", K::Name, "kPanelCandy", "UseButton"},
        {"kRenamed", K::Name, "kSaveMe", "UseButon"},
        {"kElsewhere", K::Name, "kSaveMe", "PlayButton"},  // the level target's
        {"kServicePrefix", K::Prefix, "kSaveMe", "Service"},
        {"kNoRoot", K::Name, "kNothing", "Candy"},
    };
    std::vector<std::string> missing;
    find(layout, rows, missing);
    EXPECT_EQ(missing,
              (std::vector<std::string>{"kCandyOneLevelUp (\"SaveMe/Candy\")", "kRenamed (\"UseButon\" under kSaveMe)",
                                        "kElsewhere (\"PlayButton\" under kSaveMe)", "kServicePrefix (\"Service\" under kSaveMe)",
                                        "kNoRoot: its root kNothing is not a row above it"}));
}

}  // namespace

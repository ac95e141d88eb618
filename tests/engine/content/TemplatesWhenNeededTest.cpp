// A root scene whose templates are built when first needed: the load reads every file but
// builds none, a template is built the first time it is asked for by name, and a faulty
// file is reported then as strictly as a load that builds everything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/SceneLoader.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Probe.h"
#include "engine/scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using engine::Scene;
using engine::SceneLoader;
using engine::TemplateBuild;

class TemplatesWhenNeededTest : public ::testing::Test {
protected:
    fs::path dir_;

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tr-templates-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Its root's name after a comment and a key with nested values and brackets in a text.
        write("good.json", R"(// a screen
            { "rect": { "stretch": true, "pos": [1, 2] }, "tag": "a [tricky] {text}",
              "name": "Good",
              "components": [ { "type": "Probe", "label": "good", "other": "@Panel" } ],
              "children": [ { "name": "Panel" } ] })");
        write("bad.json",
              R"({ "name": "Bad", "children": [ { "name": "Panel", "components": [ { "type": "Probe", "labl": "x" } ] } ] })");
        write("other.json", R"({ "name": "Other" })");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

    static std::string root(const std::string& templates, const std::string& objects = "") {
        return R"({ "name": "Main", "templates": [)" + templates + R"(], "objects": [)" + objects + "] }";
    }
    std::string load(Scene& scene, const std::string& text, TemplateBuild mode) {
        try {
            SceneLoader::loadSceneText(scene, text, "main.json", dir_, mode);
        } catch (const engine::SceneLoadError& e) {
            return e.what();
        }
        return "(loaded)";
    }
    std::string badFault() const { return (dir_ / "bad.json").string() + ": Bad/Panel: unknown field \"labl\" of Probe"; }
};

TEST_F(TemplatesWhenNeededTest, ATemplateIsBuiltWhenFirstAskedForAndItsFaultsReportedThen) {
    Scene scene;
    ASSERT_EQ(load(scene, root(R"("good.json", "bad.json", "other.json")"), TemplateBuild::WhenNeeded), "(loaded)");
    EXPECT_EQ(scene.pendingTemplateCount(), 3u);

    engine::SceneObject* good = scene.findTemplate("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(good->isTemplate());
    auto* probe = good->getComponent<probe::Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "good");
    EXPECT_EQ(probe->other.get(), good->find("Panel")) << "its references start from its own root";
    EXPECT_EQ(scene.findTemplate("Good"), good) << "built once";
    EXPECT_EQ(scene.pendingTemplateCount(), 2u);

    try {
        scene.findTemplate("Bad");
        ADD_FAILURE() << "a faulty template was built";
    } catch (const engine::SceneLoadError& e) {
        EXPECT_EQ(std::string(e.what()), badFault());
    }
    EXPECT_EQ(scene.findTemplate("Bad"), nullptr) << "a template that failed is not built again";
    EXPECT_FALSE(scene.templatePending("Bad"));

    // Idle time builds the rest, oldest first.
    EXPECT_TRUE(scene.buildPendingTemplate());
    EXPECT_NE(scene.findTemplate("Other"), nullptr);
    EXPECT_FALSE(scene.buildPendingTemplate());
}

TEST_F(TemplatesWhenNeededTest, LoadsThatBuildEverythingOrReadNoNameStayStrict) {
    struct Case {
        const char* what;
        std::string templates;
        TemplateBuild mode;
        std::string expected;  // the load's fault, or "(loaded)"
    };
    write("unnamed.json", R"({ "rect": { "pos": [1, 2] )");
    const Case cases[] = {
        {"every template built as the scene loads", R"("good.json", "bad.json")", TemplateBuild::AsLoaded, badFault()},
        // A file whose root's name cannot be read without parsing it is built at once.
        {"a file that is not JSON", R"("good.json", "unnamed.json")", TemplateBuild::WhenNeeded,
         (dir_ / "unnamed.json").string() + ": not valid JSON"},
        {"a file that is missing", R"("good.json", "gone.json")", TemplateBuild::WhenNeeded,
         "main.json: template \"gone.json\" is not a file"},
    };
    for (const auto& c : cases) {
        Scene scene;
        const std::string fault = load(scene, root(c.templates), c.mode);
        EXPECT_EQ(fault.substr(0, c.expected.size()), c.expected) << c.what;
        EXPECT_EQ(scene.pendingTemplateCount(), 0u) << c.what << ": a failed load leaves nothing behind";
    }
}

TEST_F(TemplatesWhenNeededTest, AReferenceOfTheLoadBuildsItsTemplateThere) {
    Scene scene;
    const std::string objects = R"({ "name": "Holder", "components": [ { "type": "Probe", "other": "template:Good" } ] })";
    ASSERT_EQ(load(scene, root(R"("good.json", "other.json")", objects), TemplateBuild::WhenNeeded), "(loaded)");
    EXPECT_FALSE(scene.templatePending("Good"));
    EXPECT_TRUE(scene.templatePending("Other"));
    auto* holder = scene.findByName("Holder")->getComponent<probe::Probe>();
    ASSERT_NE(holder->other.get(), nullptr);
    EXPECT_EQ(holder->other.get(), scene.findTemplate("Good"));
    // The template's own references still start from its root, not from the scene's.
    EXPECT_EQ(holder->other->getComponent<probe::Probe>()->other.get(), holder->other->find("Panel"));

    // A faulty template that the load needs fails the load.
    Scene again;
    const std::string needsBad = R"({ "name": "Holder", "components": [ { "type": "Probe", "other": "template:Bad" } ] })";
    EXPECT_EQ(load(again, root(R"("bad.json")", needsBad), TemplateBuild::WhenNeeded), badFault());
    EXPECT_EQ(again.pendingTemplateCount(), 0u);
}

}  // namespace

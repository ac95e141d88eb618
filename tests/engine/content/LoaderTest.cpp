/*
 * Loads scene and template texts held in memory and checks both sides of the loader: bad content
 * is refused with a message naming file, object and field, and good content ends up in rects,
 * references and wired operations. The Probe component serves as the target, with fields of
 * several types, an event and operations that can be called by name. A template has to be
 * instantiated before the test fires its wiring.
 */
#include <gtest/gtest.h>

#include "engine/scene/Probe.h"
#include "engine/content/SceneLoader.h"

using engine::Scene;
using engine::SceneLoader;
using engine::SceneObject;

namespace {

// Gives the fault's message, or "(loaded)" when nothing was thrown. That text contains none of the
// expected messages, so a load that wrongly succeeds fails the comparison and shows why.
std::string loadError(const std::string& text) {
    Scene scene;
    try {
        SceneLoader::loadTemplateText(scene, text, "screens/bad.json");
    } catch (const engine::SceneLoadError& e) {
        // The cases that can be parsed call their root object "Root", so a half-built template
        // would be found under that name.
        EXPECT_EQ(scene.findTemplate("Root"), nullptr) << "a failed load leaves nothing behind";
        return e.what();
    }
    return "(loaded)";
}

TEST(LoaderTest, RefusesBadContentNamingFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Wired operations are checked as the file loads, not when the event fires: the target must
    // have the operation, and its argument must be present, of the right kind and in range.
    // SetPace has three named values, numbered from 0, so 3 is the first number refused.
    const Case cases[] = {
        {R"({ "name": "Root", "children": [ { "name": "Panel", "components": [ { "type": "Nope" } ] } ] })",
         "screens/bad.json: Root/Panel: unknown component \"Nope\""},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "labl": "x" } ] })",
         "screens/bad.json: Root: unknown field \"labl\" of Probe"},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "value": 1.5 } ] })",
         "screens/bad.json: Root: Probe.value: expected a whole number, got 1.5"},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "other": "@Panel/Missing" } ], "children": [ { "name": "Panel" } ] })",
         "screens/bad.json: Root: Probe.other: dangling reference \"@Panel/Missing\": no object \"Missing\""},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "other": "tag:Nowhere" } ] })",
         "screens/bad.json: Root: Probe.other: dangling reference \"tag:Nowhere\""},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "onDone": [ { "target": "@/", "call": "Pong" } ] } ] })",
         "screens/bad.json: Root: Probe.onDone[0]: no operation \"Pong\" on any component of \"@/\""},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "onDone": [ { "target": "@/", "call": "PingWith", "arg": "x" } ] } ] })",
         "screens/bad.json: Root: Probe.onDone[0]: \"PingWith\" takes a whole number"},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "onDone": [ { "target": "@/", "call": "SetPace", "arg": "Sprint" } ] } ] })",
         "screens/bad.json: Root: Probe.onDone[0]: expected one of Slow, Steady, Fast, got \"Sprint\""},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "onDone": [ { "target": "@/", "call": "SetPace", "arg": 3 } ] } ] })",
         "screens/bad.json: Root: Probe.onDone[0]: value out of range: 3"},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "onDone": [ { "target": "@/", "call": "SetPace" } ] } ] })",
         "screens/bad.json: Root: Probe.onDone[0]: \"SetPace\" takes a named value"},
        {R"({ "name": "Root", "components": [ { "type": "Probe", "peer": "@Plain" } ], "children": [ { "name": "Plain" } ] })",
         "screens/bad.json: Root: Probe.peer: \"@Plain\" has no Probe component"},
        {R"({ "name": "Root", "rect": { "size": [1, 2], "colour": 3 } })", "screens/bad.json: Root: rect.colour: unknown key"},
        {R"({ "name": "Root", "childs": [] })", "screens/bad.json: Root: unknown key \"childs\""},
        {R"({ "name": "Root", // a comment is fine
             "children": [ }  )",
         "screens/bad.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        std::string err = loadError(c.json);
        // A substring is enough, which leaves room for detail after it, such as the position that
        // follows "not valid JSON".
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err << "\nwanted: " << c.expected;
    }
}

TEST(LoaderTest, ReadsRectsEnumsAndCommentsAndRootSceneTemplates) {
    Scene scene;
    SceneLoader::loadSceneText(scene, R"({
        // the root scene
        "name": "Main",
        "objects": [
          { "name": "Canvas", "tag": "Canvas", "rect": { "stretch": true },
            "children": [ { "name": "Box", "rect": { "pos": [10, -20], "size": [200, 100], "anchor": [0, 1], "pivot": [0, 1],
                                                    "scale": 2, "rotation": [0, 180, 0], "z": -5 },
                            "components": [ { "type": "Probe", "label": "box", "speed": 1.5, "other": "@Canvas" } ] } ] } ] })",
                               "main.json");
    EXPECT_EQ(scene.name, "Main");
    auto* box = scene.findByName("Box");
    ASSERT_NE(box, nullptr);
    auto& r = box->rect();
    // The size stays as written; the scale of 2 is not multiplied into it.
    EXPECT_EQ(r.sizeDelta, (engine::Vec2{200, 100}));
    // A single scale number goes to x and y and leaves z at 1.
    EXPECT_EQ(r.localScale, (engine::Vec3{2, 2, 1}));
    EXPECT_FLOAT_EQ(r.localZ, -5);
    // Comes from the half turn about the y axis in "rotation".
    EXPECT_TRUE(r.facesLeft());
    // Anchored to the canvas's top-left corner, pivot top-left: local position is corner + offset.
    EXPECT_FLOAT_EQ(r.localPosition().x, -640 + 10);
    // The expected values rest on a canvas of 1280 by 720 with its origin in the middle and y
    // pointing up. The corner is then (-640, 360), and the offset (10, -20) puts the box at (-630,
    // 340).
    EXPECT_FLOAT_EQ(r.localPosition().y, 360 - 20);
    // The reference points up the tree to an object whose own children were still part of the
    // load, so it must resolve to the finished Canvas object.
    EXPECT_EQ(box->getComponent<probe::Probe>()->other.get(), scene.findByName("Canvas"));
    EXPECT_FLOAT_EQ(box->getComponent<probe::Probe>()->speed, 1.5f);
}

TEST(LoaderTest, WiredEnumArgumentsGoByNameOrNumber) {
    Scene scene;
    SceneObject* root = SceneLoader::loadTemplateText(scene, R"({ "name": "Root", "children": [
        { "name": "ByName", "components": [ { "type": "Probe", "onDone": [ { "target": "@ByName", "call": "SetPace", "arg": "Fast" } ] } ] },
        { "name": "ByNumber", "components": [ { "type": "Probe", "onDone": [ { "target": "@ByNumber", "call": "SetPace", "arg": 1 } ] } ] } ] })",
                                                      "screens/pace.json");
    ASSERT_NE(root, nullptr);
    // The events are fired on a copy, so "@ByName" and "@ByNumber" must lead to the copy's own
    // objects and not back to the template's; otherwise the paces read below would not change.
    SceneObject* copy = scene.instantiate(*root);
    auto* byName = copy->find("ByName")->getComponent<probe::Probe>();
    auto* byNumber = copy->find("ByNumber")->getComponent<probe::Probe>();
    byName->onDone.invoke();
    byNumber->onDone.invoke();
    EXPECT_EQ(byName->pace, probe::Pace::Fast);
    // The number 1 means Steady because the values count from Slow at 0.
    EXPECT_EQ(byNumber->pace, probe::Pace::Steady);

    // From code a number outside the enumeration is refused and the handler never runs.
    EXPECT_FALSE(byName->invoke("SetPace", engine::OpArg::ofInt(7)));
    // The one ping comes from the SetPace call that onDone made above; a second would mean that
    // the refused call had reached the handler.
    EXPECT_EQ(byName->pings, 1);
    EXPECT_EQ(byName->pace, probe::Pace::Fast);
}

}  // namespace

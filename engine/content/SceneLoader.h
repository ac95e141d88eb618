#pragma once
// Scene files: JSON with comments describing objects, their rectangles, components with
// field values, children, and references between them. The loader is strict: an unknown
// component, field or operation, or a dangling reference, fails the whole load with a
// message naming the file, the object path and the field.
//
// A root scene file:   { "name": "Main", "templates": ["screens/main_menu.json"], "objects": [ ... ] }
// A template file:     one object.
// An object:           { "name", "tag", "active", "rect", "components": [ { "type": "Image", ... } ],
//                        "children": [ ... ], "repeat": 8, "repeatStep": [dx, dy] }
// A component:         { "type": "Image", <field>: value, ... }, or { "component": "TransitionMove",
//                        "type": "Loop", ... } for a type with a field of its own named "type".
// A rect:              { "pos": [x, y], "z": 0, "size": [w, h], "anchor": [x, y] | "anchorMin"/"anchorMax",
//                        "pivot": [x, y], "stretch": true, "scale": s | [x, y, z], "rotation": z | [x, y, z] }
// References:          "@Panel/PlayButton" (from the file's root; "@/" the root; "@Figures/Figure*" several),
//                      "tag:Canvas", "template:LevelTarget".
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/LoadContext.h"

namespace engine {

class Scene;
class SceneObject;

// When a root scene's templates are built. WhenNeeded reads each file as the scene loads
// but builds it only when it is first asked for (Scene::findTemplate, a "template:"
// reference) or in idle time (Scene::buildPendingTemplate): the faults of a file not built
// yet are reported then, with its file, object and field as always.
enum class TemplateBuild { AsLoaded, WhenNeeded };

class SceneLoader {
public:
    // Loads a root scene file: its templates first, then its objects under the scene root.
    // Throws SceneLoadError; on failure nothing of the file is left in the scene.
    static void loadScene(Scene& scene, const std::filesystem::path& file, TemplateBuild templates = TemplateBuild::AsLoaded);

    // Loads a template file into the scene's templates and returns its root.
    static SceneObject* loadTemplate(Scene& scene, const std::filesystem::path& file);

    // From text (tests and tools): a root scene, or one template named `fileName` in messages.
    static void loadSceneText(Scene& scene, std::string_view text, std::string_view fileName,
                              const std::filesystem::path& baseDir = {}, TemplateBuild templates = TemplateBuild::AsLoaded);
    static SceneObject* loadTemplateText(Scene& scene, std::string_view text, std::string_view fileName);
};

}  // namespace engine

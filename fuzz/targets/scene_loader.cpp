// Scene template files: parse, build, fields, references. A bad file must end in
// SceneLoadError, never in a crash, a hang or unbounded memory.
#include "engine/content/SceneLoader.h"
#include "engine/reflect/LoadContext.h"
#include "engine/scene/Scene.h"
#include "targets/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog quiet;
    engine::Scene scene;
    try {
        engine::SceneLoader::loadTemplateText(scene, fuzz::text(data, size), "fuzz.json");
    } catch (const engine::SceneLoadError&) {}
    return 0;
}

#include "app/Boot.h"

#include <filesystem>
#include <optional>
#include <random>

#include "engine/audio/RecordingMixer.h"
#include "engine/backend/headless/Script.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/base/AppDescription.h"
#include "engine/base/Random.h"
#include "engine/device/Reachability.h"
#include "engine/device/WebOpener.h"
#include "engine/storage/SaveVersion.h"
#include "engine/storage/Storage.h"
#include "services/DeploymentSettings.h"

namespace app {

std::unique_ptr<engine::Runtime> boot(const engine::BootOptions& options, std::string* error) {
    return bootWithSave(options, error, {});
}

std::unique_ptr<engine::Runtime> bootWithSave(const engine::BootOptions& options, std::string* error, const SaveSetup& save) {
    auto fail = [&](std::string why) -> std::unique_ptr<engine::Runtime> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::error_code ec;
    const auto& description = engine::AppDescription::current();
    engine::logInfo(description.title + " " + description.version);

    if (!options.contentDir.empty()) {
        if (!std::filesystem::is_directory(options.contentDir, ec))
            return fail("--content " + options.contentDir.string() + ": no such folder");
        engine::Resources::setContentDir(options.contentDir);
        // Every file of the game comes from there, its settings too (read again should
        // anything have asked for them before).
        services::DeploymentSettings::setCurrent(services::DeploymentSettings::load(services::DeploymentSettings::defaultPath()));
    }

    // The runtime holds the store, the generator and the mixer set up below.
    auto runtime = std::make_unique<engine::Runtime>();

    std::filesystem::path dataDir = save.inMemory ? std::filesystem::path()
                                    : options.dataDir.empty()
                                        ? engine::defaultDataDir(engine::AppDescription::current().saveFolder)
                                        : options.dataDir;
    if (save.inMemory) {
        engine::Storage::useMemory();
    } else if (dataDir.empty()) {
        engine::logWarning("no data folder (neither XDG_DATA_HOME nor HOME is set): progress is kept in memory this session");
        engine::Storage::useMemory();
    } else {
        engine::Storage::open(dataDir);  // says why in one line when it falls back to memory
    }
    if (save.fill) save.fill();
    engine::checkSaveVersion(description.version);

    // Scripted runs repeat themselves unless told otherwise; play is different every time.
    // A recorded session names the seed it ran with.
    std::optional<uint64_t> recordedSeed;
    if (!options.seed && !options.script.empty() && options.script != "-") {
        if (auto text = engine::Resources::readFile(options.script, nullptr))
            if (auto script = engine::parseScript(*text, options.script, nullptr)) recordedSeed = engine::scriptSeed(*script);
    }
    uint64_t seed = options.seed ? *options.seed : recordedSeed ? *recordedSeed : options.headless ? 1 : std::random_device{}();
    engine::Random::seed(seed);
    if (!options.record.empty()) {
        std::string problem;
        if (!runtime->record(options.record, seed, &problem)) return fail(problem);
    }

    // A scripted or tested run opens no browser on the machine it runs on: the link is
    // logged, as a record of what a player would have seen open.
    if (options.headless && !options.openLinks)
        engine::WebOpener::setLauncher([](const std::string& address) {
            engine::logInfo("web opener: a headless run opens no browser (--open-links does): " + address);
            return true;
        });

    // Sources open their channels as the scene loads, so the mixer comes first.
    // Headless runs keep the newest sound record only: a whole-game run must not grow with its length.
    if (options.headless)
        engine::setMixer(std::make_shared<engine::RecordingMixer>(engine::RecordingMixer::ClockFunction{}, 4096));
    // A scripted run repeats itself only if it does not wait on the network: headless, or
    // a script in the page, the device counts as offline unless the settings say otherwise.
    if ((options.headless || !options.script.empty()) && !services::DeploymentSettings::current().network.reachable)
        engine::Reachability::setOverride(false);

    std::filesystem::path scene = options.sceneFile.empty() ? engine::Resources::path("scene/main.json") : options.sceneFile;
    if (!std::filesystem::is_regular_file(scene, ec)) return fail("no scene to load: " + scene.string() + " does not exist");
    try {
        // The page builds the screens its first frame does not show in idle time after it.
        engine::SceneLoader::loadScene(
            runtime->scene(), scene,
            options.templatesWhenNeeded ? engine::TemplateBuild::WhenNeeded : engine::TemplateBuild::AsLoaded);
    } catch (const engine::SceneLoadError& e) {
        return fail(std::string("the scene cannot be loaded: ") + e.what());
    } catch (const std::exception& e) {
        return fail("the scene " + scene.string() + " cannot be loaded: " + e.what());
    }
    engine::logInfo("seed " + std::to_string(seed) + ", scene " + scene.string());
    return runtime;
}

}  // namespace app

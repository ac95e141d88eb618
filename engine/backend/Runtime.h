#pragma once
// The running game as a front end sees it: the scene and the engine systems that the
// window (or a script) feeds with pointer and key input, stepped one frame at a time.
// Built by the start-up code in app/ and handed to the desktop or headless loop.
//
// A runtime holds what the engine would otherwise keep for the whole process: the
// scene, the save store, the mixer, the random generator, the keys, the quit request
// and the game's state for scripted play (a scene hook). While it lives, Storage,
// mixer(), Random, Keys, Application and Scene::current() answer with its own; when it
// is dropped they go with it, and what was in force before comes back. It starts with
// a store in memory, the mixer in force when it was made, and an unseeded generator.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/base/InForce.h"
#include "engine/base/Random.h"
#include "engine/backend/SessionRecorder.h"
#include "engine/device/Application.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/HitIndex.h"
#include "engine/ui/Keys.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/TriggerSystem.h"

namespace engine {

class Runtime {
public:
    // The fixed frame of headless runs and tests.
    static constexpr float kFixedStep = 1.0f / 60.0f;

    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scene& scene() { return *scene_; }
    PointerInput& pointer() { return *pointer_; }
    TriggerSystem& triggers() { return *triggers_; }
    Keys& keys() { return *keys_; }
    // Controllers, which work the game through the pointer and the keys above.
    Gamepad& gamepad() { return *gamepad_; }

    // One frame: work posted from other threads, then the scene's step (trigger
    // contacts are checked after the frame steps, this frame's keys are let go at its end).
    void frame(float seconds);
    // Real seconds until the game must step again although no input arrives: 0 while
    // something moves or watches every frame (a busy frame step, a tween, a sequence on a
    // condition, work posted from another thread), the time to the next delayed call or
    // timed sequence step, or infinity when only input can change anything.
    double secondsUntilWork() const;
    // Something asked the application to end (Application::quit); the loop stops after this frame.
    bool quitRequested() const;
    // The screen as the pointer and the keys see it now, read once for the many questions
    // a driver (the autoplayer, a script, the random player) asks between two frames
    // (HitIndex.h). Read again after each frame, each pointer event, key or controller
    // button, and each change to the tree; a value written straight to an object in
    // between (a position, a flag) is seen after the next of those.
    const HitIndex& screen();

    // Frames stepped since the runtime was made.
    long frameCount() const { return frames_; }

    // Writes every pointer event and key from now on to FILE as a script that replays
    // the session (SessionRecorder.h); the file is complete when the runtime goes.
    // False with the reason when the file cannot be written.
    bool record(const std::filesystem::path& file, uint64_t seed, std::string* problem);

private:
    // Declared before the scene, so they outlive it: its teardown may still save or play.
    StorageState storage_;
    AudioState audio_;
    RandomState random_;
    ApplicationState application_;
    InForce<StorageState>::Scope storageInForce_{storage_};
    InForce<AudioState>::Scope audioInForce_{audio_};
    InForce<RandomState>::Scope randomInForce_{random_};
    InForce<ApplicationState>::Scope applicationInForce_{application_};
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<TriggerSystem> triggers_;
    std::unique_ptr<PointerInput> pointer_;
    std::unique_ptr<Keys> keys_;
    std::unique_ptr<Gamepad> gamepad_;
    int drainHook_ = 0;
    long frames_ = 0;
    SessionRecorder recorder_;
    std::unique_ptr<HitIndex> screen_;
    uint64_t screenFrame_ = 0, screenTree_ = 0;
    long screenInputs_ = -1;
};

}  // namespace engine

/*
 * Owns one scene with the input and trigger systems built on it, and wires them together with
 * callbacks. frame() steps the scene and counts frames; that count stamps recorded input, while
 * secondsUntilWork() tells a frame pacer how long it may sleep.
 */
#include "engine/backend/Runtime.h"

#include <algorithm>
#include <limits>

#include "engine/device/Application.h"
#include "engine/tween/TweenSystem.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

Runtime::Runtime()
    : audio_{currentMixer()},
      scene_(std::make_unique<Scene>()),
      triggers_(std::make_unique<TriggerSystem>(*scene_)),
      pointer_(std::make_unique<PointerInput>(*scene_)),
      keys_(std::make_unique<Keys>(*scene_)),
      gamepad_(std::make_unique<Gamepad>(*scene_, *pointer_, *keys_)) {
    // Contacts start while the finger is still down, not only on the next frame.
    pointer_->afterEvent = [t = triggers_.get()] { t->check(); };
    // Work from other threads runs before the frame's steps.
    drainHook_ = scene_->addHook(FramePhase::BeforeUpdate, [](float) { MainThreadQueue::main().drain(); });
}

Runtime::~Runtime() {
    recorder_.finish(frames_);
    pointer_->onInput = nullptr;
    keys_->onPress = nullptr;
    scene_->removeHook(drainHook_);
    pointer_->afterEvent = nullptr;
    // The systems let go of the scene's hooks before the scene goes.
    gamepad_.reset();
    // Reverse of construction: the gamepad was given both the keys and the pointer, so it has gone
    // already.
    keys_.reset();
    pointer_.reset();
    triggers_.reset();
    scene_.reset();
}

const HitIndex& Runtime::screen() {
    const uint64_t frame = scene_->clock().frameCount(), tree = SceneObject::treeVersion();
    const long inputs = pointer_->events() + keys_->presses() + gamepad_->events();
    if (!screen_) screen_ = std::make_unique<HitIndex>(scene_->root());
    // The index is kept between calls and told to forget only when the frame, the input count or
    // the tree version has changed.
    if (frame != screenFrame_ || inputs != screenInputs_ || tree != screenTree_) {
        screen_->forgetDrawn();
        screenFrame_ = frame;
        screenInputs_ = inputs;
        screenTree_ = tree;
    }
    return *screen_;
}

void Runtime::frame(float seconds) {
    scene_->step(seconds);
    ++frames_;
}

bool Runtime::record(const std::filesystem::path& file, uint64_t seed, std::string* problem) {
    if (!recorder_.open(file, seed, problem)) return false;
    // Set only once the file is open; frames_ is read through this when an event arrives, not now.
    pointer_->onInput = [this](PointerPhase phase, Vec2 p) { recorder_.pointer(phase, p, frames_); };
    keys_->onPress = [this](const std::string& name) { recorder_.key(name, frames_); };
    return true;
}

double Runtime::secondsUntilWork() const {
    if (MainThreadQueue::main().pending() > 0 || scene_->needsEveryFrame() || gamepad_->busy()) return 0;
    if (const TweenSystem* tweens = TweenSystem::find(*scene_); tweens && tweens->anyMoving()) return 0;
    const Clock& clock = scene_->clock();
    double due = scene_->nextDueTime();
    // A stopped clock never reaches the due time, and a scale of 0 must not get to the division
    // below.
    if (due == std::numeric_limits<double>::infinity() || clock.timeScale() <= 0) return std::numeric_limits<double>::infinity();
    // Turns scene seconds into real ones: a call due in 1 s at scale 0.5 means 2 s; an overdue one
    // gives 0.
    return std::max(0.0, (due - clock.time()) / double(clock.timeScale()));
}

bool Runtime::quitRequested() const { return Application::quitRequested(); }

}  // namespace engine

#include "engine/backend/Runtime.h"

#include "engine/device/Application.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

Runtime::Runtime()
    : audio_{currentMixer()},
      scene_(std::make_unique<Scene>()),
      triggers_(std::make_unique<TriggerSystem>(*scene_)),
      pointer_(std::make_unique<PointerInput>(*scene_)),
      keys_(std::make_unique<Keys>(*scene_)) {
    // Contacts start while the finger is still down, not only on the next frame.
    pointer_->afterEvent = [t = triggers_.get()] { t->check(); };
    // Work from other threads runs before the frame's steps.
    drainHook_ = scene_->addHook(FramePhase::BeforeUpdate, [](float) { MainThreadQueue::main().drain(); });
}

Runtime::~Runtime() {
    scene_->removeHook(drainHook_);
    pointer_->afterEvent = nullptr;
    // The systems let go of the scene's hooks before the scene goes.
    keys_.reset();
    pointer_.reset();
    triggers_.reset();
    scene_.reset();
}

void Runtime::frame(float seconds) { scene_->step(seconds); }

bool Runtime::quitRequested() const { return Application::quitRequested(); }

}  // namespace engine

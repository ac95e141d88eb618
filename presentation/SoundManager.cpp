/*
 * Plays the game's clips over four audio sources: music, two for one-shot effects and one for
 * loops. The play, mute, volume and level methods all fetch their source through channel(), so one
 * left out of the scene is logged and skipped while the others still work. Mute, volume and gain
 * are three separate settings on each source: the game's own calls set the first two, the player's
 * levels the third. Reflection exposes the fields, and lets scene wiring call the play methods
 * with a clip name.
 */
#include "presentation/SoundManager.h"

#include <string>

#include "engine/base/Log.h"

namespace {
// Hand-bound so that scene wiring can name the clip: { "call": "Play_OneShot", "arg": "buttonclick" }.
template <class F>
auto playByName(F play) {
    // Builds a temporary AudioClip from the name in the wiring, so this path does not consult the
    // manager's clip fields. The captured member pointer decides which play method, and so which
    // channel, receives it.
    return [play](SoundManager& m, const engine::OpArg& a) { (m.*play)(engine::AudioClip{a.s}); };
}
}  // namespace

engine::InstanceCache<SoundManager> SoundManager::instance_;

TR_REFLECT(SoundManager, engine::Component) {
    t.field("bgm", &SoundManager::bgm);
    t.field("oneshot", &SoundManager::oneshot);
    t.field("oneshot2", &SoundManager::oneshot2);
    t.field("loop", &SoundManager::loop);
    t.field("activityCheck", &SoundManager::activityCheck);
    t.field("activity", &SoundManager::activity);
    t.field("angry", &SoundManager::angry);
    t.field("beep", &SoundManager::beep);
    t.field("bellRing", &SoundManager::bellRing);
    t.field("buttonclick", &SoundManager::buttonclick);
    t.field("candy", &SoundManager::candy);
    t.field("cardSwipe", &SoundManager::cardSwipe);
    t.field("cashDrag", &SoundManager::cashDrag);
    t.field("cashDragTwo", &SoundManager::cashDragTwo);
    t.field("cashRegisterOpen", &SoundManager::cashRegisterOpen);
    t.field("clockTick", &SoundManager::clockTick);
    t.field("gameplayOne", &SoundManager::gameplayOne);
    t.field("gameplayTwo", &SoundManager::gameplayTwo);
    t.field("happy", &SoundManager::happy);
    t.field("keyboardPress", &SoundManager::keyboardPress);
    t.field("keypadPress", &SoundManager::keypadPress);
    t.field("levelComplete", &SoundManager::levelComplete);
    t.field("levelFail", &SoundManager::levelFail);
    t.field("levelUnlock", &SoundManager::levelUnlock);
    t.field("mainMenu", &SoundManager::mainMenu);
    t.field("poof", &SoundManager::poof);
    t.field("printReceipt", &SoundManager::printReceipt);
    t.field("shimmer", &SoundManager::shimmer);
    t.field("sparkles", &SoundManager::sparkles);
    t.field("uiMove", &SoundManager::uiMove);
    t.field("uiPop", &SoundManager::uiPop);
    t.field("walk", &SoundManager::walk);
    t.field("walletOpen", &SoundManager::walletOpen);
    t.field("wrongInput", &SoundManager::wrongInput);
    // The play methods want an AudioClip, so they are bound through playByName with a string
    // argument. The mute and volume operations take no argument and bind directly.
    t.op("Play_BGM", engine::ArgKind::String, playByName(&SoundManager::Play_BGM));
    t.op("Play_OneShot", engine::ArgKind::String, playByName(&SoundManager::Play_OneShot));
    t.op("Play_OneShotTwo", engine::ArgKind::String, playByName(&SoundManager::Play_OneShotTwo));
    t.op("Play_Loop", engine::ArgKind::String, playByName(&SoundManager::Play_Loop));
    t.op("MuteSounds", &SoundManager::MuteSounds);
    t.op("UnMuteSounds", &SoundManager::UnMuteSounds);
    t.op("LowerVolume", &SoundManager::LowerVolume);
    t.op("RaiseVolume", &SoundManager::RaiseVolume);
}

// The result can be null, so callers test it before use, as the functions in SoundCalls.cpp do.
SoundManager* SoundManager::Instance() { return instance_.get(); }

void SoundManager::onStart() {
    // One manager lives for the whole game; a copy brought in by a later load goes.
    scene().keepFirstWithTag(object(), "SoundManager");
}

// The name serves only the log message. A missing channel is logged again on each call that needs
// it, and the caller must check for nullptr.
engine::AudioSource* SoundManager::channel(const engine::Ref<engine::AudioSource>& ref, const char* name) const {
    engine::AudioSource* s = ref.get();
    if (!s) engine::logError(std::string("SoundManager on ") + object().path() + ": no \"" + name + "\" channel");
    return s;
}

void SoundManager::Play_BGM(const engine::AudioClip& clip) {
    if (auto* s = channel(bgm, "bgm")) {
        // Music is set as the source's own clip and started with play, where the effects hand
        // their clip to the play call.
        s->clip = clip;
        s->play();
    }
}

void SoundManager::Play_OneShot(const engine::AudioClip& clip) {
    if (auto* s = channel(oneshot, "oneshot")) {
        // Cuts off the channel's previous effect. A sound that should be heard together with this
        // one belongs on the second channel.
        s->stop();
        s->playOneShot(clip);
    }
}

void SoundManager::Play_OneShotTwo(const engine::AudioClip& clip) {
    if (auto* s = channel(oneshot2, "oneshot2")) {
        s->stop();
        s->playOneShot(clip);
    }
}

// sounds::stopLoop is the matching call that ends the loop.
void SoundManager::Play_Loop(const engine::AudioClip& clip) {
    if (auto* s = channel(loop, "loop")) {
        s->stop();
        s->playLooping(clip);
    }
}

// Only the mute flag changes, so the volumes and gains need no saving here. Each channel is
// fetched on its own, and a missing one does not keep the rest from being muted.
void SoundManager::MuteSounds() {
    if (auto* s = channel(bgm, "bgm")) s->setMute(true);
    if (auto* s = channel(oneshot, "oneshot")) s->setMute(true);
    if (auto* s = channel(oneshot2, "oneshot2")) s->setMute(true);
    if (auto* s = channel(loop, "loop")) s->setMute(true);
}

// Clears the flag on the same four channels. A new channel has to be added to both methods, or it
// would stay audible under mute or silent after it.
void SoundManager::UnMuteSounds() {
    if (auto* s = channel(bgm, "bgm")) s->setMute(false);
    if (auto* s = channel(oneshot, "oneshot")) s->setMute(false);
    if (auto* s = channel(oneshot2, "oneshot2")) s->setMute(false);
    if (auto* s = channel(loop, "loop")) s->setMute(false);
}

// These are fixed volumes, not a step down from the current ones, so a second call changes nothing
// more. They go through setVolume and leave the player's gain as it was.
void SoundManager::LowerVolume() {
    if (auto* s = channel(bgm, "bgm")) s->setVolume(0.3f);
    if (auto* s = channel(oneshot, "oneshot")) s->setVolume(0.2f);
    if (auto* s = channel(oneshot2, "oneshot2")) s->setVolume(0.2f);
    if (auto* s = channel(loop, "loop")) s->setVolume(0.2f);
}

// Fixed values again: whatever volumes were in force before LowerVolume are not remembered or
// restored.
void SoundManager::RaiseVolume() {
    // The music goes to 0.1, below what LowerVolume gives it; only the effects come up.
    if (auto* s = channel(bgm, "bgm")) s->setVolume(0.1f);
    if (auto* s = channel(oneshot, "oneshot")) s->setVolume(1.0f);
    if (auto* s = channel(oneshot2, "oneshot2")) s->setVolume(1.0f);
    if (auto* s = channel(loop, "loop")) s->setVolume(1.0f);
}

namespace {
// Limits a level to 0..1: -0.5 becomes 0, 1.7 becomes 1 and 0.4 stays as it is.
float level01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
}  // namespace

// The clamped level is stored before the channel is fetched, so musicVolume() reports it even when
// the scene has no music channel.
void SoundManager::SetMusicVolume(float level) {
    musicVolume_ = level01(level);
    if (auto* s = channel(bgm, "bgm")) s->setGain(musicVolume_);
}

// One level drives all three effect channels, loops included, so their gains stay equal.
void SoundManager::SetEffectsVolume(float level) {
    effectsVolume_ = level01(level);
    if (auto* s = channel(oneshot, "oneshot")) s->setGain(effectsVolume_);
    if (auto* s = channel(oneshot2, "oneshot2")) s->setGain(effectsVolume_);
    if (auto* s = channel(loop, "loop")) s->setGain(effectsVolume_);
}

/*
 * Gives each audio source a channel on the mixer in force and finds the files that clips play
 * from. A source takes the current mixer and opens its channel in onCreate, sends every later call
 * to that pair, and closes the channel in onDestroy. A silent mixer stands in whenever none is
 * installed, so callers need no null check.
 */
#include "engine/audio/Audio.h"

#include <filesystem>

#include "engine/base/InForce.h"
#include "engine/content/Resources.h"
#include "engine/scene/Reflect.h"

namespace engine {
namespace {

class SilentMixer : public Mixer {
public:
    // Hands out distinct numbers from 0 up, because sources read a negative channel as having
    // none.
    int openChannel() override { return next_++; }
    void closeChannel(int) override {}
    void play(int, const AudioClip&, bool) override {}
    void stop(int) override {}
    void setVolume(int, float) override {}
    void setMuted(int, bool) override {}
    bool isPlaying(int) const override { return false; }

private:
    int next_ = 0;
};

// Returns a reference to the stored pointer so that setMixer can assign through it, and fills an
// empty one first.
std::shared_ptr<Mixer>& current() {
    std::shared_ptr<Mixer>& m = InForce<AudioState>::get().mixer;
    if (!m) m = std::make_shared<SilentMixer>();
    return m;
}

}  // namespace

Mixer& mixer() { return *current(); }

// Sources created earlier keep the mixer they opened their channel on; only later ones use the new
// one.
void setMixer(std::shared_ptr<Mixer> m) { current() = m ? std::move(m) : std::make_shared<SilentMixer>(); }

std::shared_ptr<Mixer> currentMixer() { return current(); }

namespace {
ClipLocator& clipLocator() {
    static ClipLocator locator;
    return locator;
}
}  // namespace

void setClipLocator(ClipLocator locator) { clipLocator() = std::move(locator); }

std::string audioClipPath(const std::string& name) {
    // An installed locator has the last word: its empty answer is not followed by a search of the
    // content folder.
    if (clipLocator()) return clipLocator()(name);
    // A recording wins over the synthesised clip of the same name.
    for (const char* ext : {".ogg", ".wav"}) {
        auto p = Resources::path("audio/" + name + ext);
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

void FieldTraits<AudioClip>::load(const nlohmann::json& j, AudioClip& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) ctx.fail("expected a clip name, got " + describeJson(j));
    // Null and an empty string both mean no clip. A name without a sound file fails on loading
    // instead of staying silent at play time.
    std::string name = j.get<std::string>();
    if (!name.empty() && audioClipPath(name).empty()) ctx.fail("no sound clip \"" + name + "\" in content/audio");
    v.name = name;
}

TR_REFLECT(AudioSource, Component) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("volume", &AudioSource::volume);
    t.field("mute", &AudioSource::mute);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.op("Play", &AudioSource::play);
    t.op("Stop", &AudioSource::stop);
}

void AudioSource::onCreate() {
    // The source holds its own pointer because a channel number means something only to the mixer
    // that issued it. Volume and mute are set before playOnAwake starts the clip, so it begins at
    // the right level.
    mixer_ = current();
    channel_ = mixer_->openChannel();
    mixer_->setVolume(channel_, volume * gain_);
    mixer_->setMuted(channel_, mute);
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDestroy() {
    if (mixer_ && channel_ >= 0) {
        mixer_->stop(channel_);
        mixer_->closeChannel(channel_);
    }
    // From here on play, stop and the setters do nothing to the mixer.
    channel_ = -1;
}

void AudioSource::play() {
    if (channel_ < 0 || clip.empty()) return;
    mixer_->play(channel_, clip, loop);
}

void AudioSource::stop() {
    if (channel_ >= 0) mixer_->stop(channel_);
}

void AudioSource::playOneShot(const AudioClip& c) { playClip(c, false); }

void AudioSource::playLooping(const AudioClip& c) { playClip(c, true); }

// Leaves the source's clip and loop fields alone, so a later play() still starts the source's own
// clip.
void AudioSource::playClip(const AudioClip& c, bool looping) {
    if (channel_ < 0 || c.empty()) return;
    mixer_->play(channel_, c, looping);
}

bool AudioSource::isPlaying() const { return channel_ >= 0 && mixer_->isPlaying(channel_); }

void AudioSource::setVolume(float v) {
    volume = v;
    if (channel_ >= 0) mixer_->setVolume(channel_, volume * gain_);
}

void AudioSource::setGain(float g) {
    // Gain is held to 0 to 1, while volume is passed on unclamped. Volume 0.5 with gain 0.4
    // reaches the mixer as 0.2; a gain of 1.5 counts as 1.
    gain_ = g < 0 ? 0 : g > 1 ? 1 : g;
    if (channel_ >= 0) mixer_->setVolume(channel_, volume * gain_);
}

void AudioSource::setMute(bool m) {
    mute = m;
    if (channel_ >= 0) mixer_->setMuted(channel_, m);
}

}  // namespace engine

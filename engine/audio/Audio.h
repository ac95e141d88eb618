#pragma once
// Sound: clips by name, audio sources (one mixer channel each) and the mixer behind them.
// The desktop mixes with SDL; headless runs and tests use a mixer that only records.
#include <functional>
#include <memory>
#include <string>

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Component.h"

namespace engine {

// A clip is named like its file under content/audio, without the extension:
// a synthesised "buttonclick.wav" can be replaced by a recorded "buttonclick.ogg".
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// The file a clip plays from, or empty when there is none.
std::string audioClipPath(const std::string& name);
// A front end whose clips are not files in the content folder (the browser fetches
// them) answers for audioClipPath instead: where it plays the clip from, or empty.
// An empty locator returns to the content folder.
using ClipLocator = std::function<std::string(const std::string& name)>;
void setClipLocator(ClipLocator locator);

class Mixer {
public:
    virtual ~Mixer() = default;
    virtual int openChannel() = 0;
    virtual void closeChannel(int channel) = 0;
    // Starts clip on the channel, cutting off whatever it was playing.
    virtual void play(int channel, const AudioClip& clip, bool loop) = 0;
    virtual void stop(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;
    virtual void setMuted(int channel, bool muted) = 0;
    virtual bool isPlaying(int channel) const = 0;
};

// In a mixer's class: the declarations of all of Mixer's operations, which every mixer
// implements, so that the interface is written out once.
#define TR_MIXER_OPERATIONS                                            \
    int openChannel() override;                                        \
    void closeChannel(int channel) override;                           \
    void play(int channel, const AudioClip& clip, bool loop) override; \
    void stop(int channel) override;                                   \
    void setVolume(int channel, float volume) override;                \
    void setMuted(int channel, bool muted) override;                   \
    bool isPlaying(int channel) const override;

// A run's mixer; the one in force (InForce) is what sources open their channels on.
struct AudioState {
    std::shared_ptr<Mixer> mixer;  // empty: a silent one that keeps no record
};

// The mixer sources use. Until one is installed, a silent one that keeps no record.
Mixer& mixer();
void setMixer(std::shared_ptr<Mixer> m);
std::shared_ptr<Mixer> currentMixer();

// A sound channel on a scene object.
class AudioSource : public Component {
    TR_COMPONENT(AudioSource)
public:
    AudioClip clip;
    bool loop = false;
    float volume = 1;
    bool mute = false;
    bool playOnAwake = false;

    void play();
    void stop();
    // Plays c once on this source's channel (stopping what it played).
    void playOneShot(const AudioClip& c);
    // Plays c over and over on this source's channel until the channel is stopped or
    // another clip starts on it.
    void playLooping(const AudioClip& c);
    bool isPlaying() const;
    void setVolume(float v);
    // A player's level for the channel (the music or effects slider), 0 to 1: the
    // mixer hears volume times gain, so the game's own fades keep their values.
    void setGain(float g);
    float gain() const { return gain_; }
    void setMute(bool m);
    int channel() const { return channel_; }

    void onCreate() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return false; }

private:
    void playClip(const AudioClip& c, bool looping);

    int channel_ = -1;
    float gain_ = 1;
    std::shared_ptr<Mixer> mixer_;
};

template <>
struct FieldTraits<AudioClip> {
    static void load(const nlohmann::json& j, AudioClip& v, LoadContext& ctx);
    static void copy(AudioClip& d, const AudioClip& s, CopyContext&) { d = s; }
};

}  // namespace engine

#pragma once
// Sound through SDL's own audio device: every audio source gets a channel of its own with
// its own volume and mute; clips are loaded once per clip name and mixed on SDL's audio
// thread. The game's clips are short mono WAVs, so the mixing is the game's own: a
// mixing library would bring its decoders and their libraries into memory for nothing.
// Opening the audio device is slow (the sound system reads its configuration), so the
// window makes the mixer first and opens the device after its first frame is shown:
// until then channels, volumes and clips are only kept, and a clip started meanwhile
// starts when the device opens.
#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine::sdl {

class SdlMixer : public Mixer {
public:
    // A mixer whose device is not open yet.
    static std::shared_ptr<SdlMixer> create();
    // create() with the device opened at once; null when there is none.
    static std::shared_ptr<SdlMixer> open();
    ~SdlMixer() override;

    // Opens the audio device and hands it what was kept. Without one (a build machine,
    // a muted container) it says so in one info line and the game plays silently.
    // Later calls answer whether the device is open.
    bool openDevice();
    bool hasDevice() const { return device_ != 0; }

    TR_MIXER_OPERATIONS

    // A channel's level on the device (or once it opens): 0..kMaxLevel, 0 while muted.
    int deviceVolume(int channel) const;
    static constexpr int kMaxLevel = 128;
    // The clip the channel last started, empty when it was stopped.
    std::string playingClip(int channel) const;
    size_t loadedChunks() const { return sounds_.size(); }
    // The samples a clip was loaded as (in the device's format), 0 when it could not be.
    size_t loadedSamples(const std::string& clip) const;

    // The device's format, which clips are converted to as they load: the game's clips
    // are mono at 22050 Hz, kept so they take a quarter of what 44.1 kHz stereo would.
    static constexpr int kRate = 22050;
    // A clip longer than this is reported and not played (it would be held whole).
    static constexpr int kLongestClipSeconds = 600;
    static constexpr size_t kMostConversionBytes = size_t(256) << 20;

private:
    SdlMixer() = default;
    struct Channel {
        bool open = false;
        float volume = 1;
        bool muted = false;
        std::string clip;
        bool loop = false;  // of a clip waiting for the device
    };
    using Samples = std::vector<int16_t>;
    // What the audio thread plays on a channel; changed only with the device locked. The
    // audio thread only reads the samples and lets go of them by clearing the pointer:
    // they belong to sounds_, which keeps every clip until the device is closed, so
    // nothing is ever allocated or freed there.
    struct Voice {
        const Samples* sound = nullptr;  // null: silent
        size_t at = 0;
        bool loop = false;
        int level = kMaxLevel;
    };
    bool valid(int channel) const;
    void apply(int channel);
    void start(int channel, bool loop);
    const Samples* sound(const std::string& name);
    // The clip in `file`, converted to the device's format; null (and reported) when it cannot be.
    std::unique_ptr<Samples> load(const std::string& name, const std::string& file);
    static void fill(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    std::vector<Channel> channels_;
    std::vector<int> free_;
    std::unordered_map<std::string, std::unique_ptr<const Samples>> sounds_;  // null: could not load
    std::vector<Voice> voices_;                                               // one a channel, under the device's lock
    std::vector<int32_t> sum_;                                                // the audio thread's own
};

}  // namespace engine::sdl

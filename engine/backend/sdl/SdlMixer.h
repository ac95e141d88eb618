#pragma once
// Sound through SDL_mixer: every audio source gets a mixer channel of its own with its
// own volume and mute; chunks are loaded once per clip name.
// Opening the audio device is slow (the sound system reads its configuration), so the
// window makes the mixer first and opens the device after its first frame is shown:
// until then channels, volumes and clips are only kept, and a clip started meanwhile
// starts when the device opens.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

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
    bool hasDevice() const { return device_; }

    TR_MIXER_OPERATIONS

    // What SDL_mixer was told (or will be when the device opens): 0..128, 0 while muted.
    int deviceVolume(int channel) const;
    // The clip the channel last started, empty when it was stopped.
    std::string playingClip(int channel) const;
    size_t loadedChunks() const { return chunks_.size(); }

private:
    SdlMixer() = default;
    struct Channel {
        bool open = false;
        float volume = 1;
        bool muted = false;
        std::string clip;
        bool loop = false;  // of a clip waiting for the device
    };
    bool valid(int channel) const;
    void apply(int channel);
    void start(int channel, bool loop);
    Mix_Chunk* chunk(const std::string& name);

    bool device_ = false;
    bool tried_ = false;
    std::vector<Channel> channels_;
    std::vector<int> free_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace engine::sdl

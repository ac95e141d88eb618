#pragma once
// Sound through SDL_mixer: every audio source gets a mixer channel of its own with its
// own volume and mute; chunks are loaded once per clip name.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlMixer : public Mixer {
public:
    // Opens the audio device. Without one (a build machine, a muted container) there is
    // no SDL mixer: null, with one info line, and the game plays silently.
    static std::shared_ptr<SdlMixer> open();
    ~SdlMixer() override;

    int openChannel() override;
    void closeChannel(int channel) override;
    void play(int channel, const AudioClip& clip, bool loop) override;
    void stop(int channel) override;
    void setVolume(int channel, float volume) override;
    void setMuted(int channel, bool muted) override;
    bool isPlaying(int channel) const override;

    // What SDL_mixer was told: 0..128, 0 while muted.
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
    };
    bool valid(int channel) const;
    void apply(int channel);
    Mix_Chunk* chunk(const std::string& name);

    std::vector<Channel> channels_;
    std::vector<int> free_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace engine::sdl

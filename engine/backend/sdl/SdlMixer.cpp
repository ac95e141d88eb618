#include "engine/backend/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine::sdl {

std::shared_ptr<SdlMixer> SdlMixer::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logInfo(std::string("no sound device (") + SDL_GetError() + "): playing without sound");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        logInfo(std::string("no sound device (") + Mix_GetError() + "): playing without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);  // recorded clips; the synthesised WAVs need nothing
    Mix_AllocateChannels(16);
    return std::shared_ptr<SdlMixer>(new SdlMixer);
}

SdlMixer::~SdlMixer() {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::valid(int channel) const {
    return channel >= 0 && size_t(channel) < channels_.size() && channels_[channel].open;
}

int SdlMixer::openChannel() {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = int(channels_.size());
        channels_.emplace_back();
        int have = Mix_AllocateChannels(-1);
        if (id >= have) Mix_AllocateChannels(std::max(have * 2, id + 1));
    }
    channels_[id] = Channel{};
    channels_[id].open = true;
    apply(id);
    return id;
}

void SdlMixer::closeChannel(int channel) {
    if (!valid(channel)) return;
    Mix_HaltChannel(channel);
    channels_[channel] = Channel{};
    free_.push_back(channel);
}

Mix_Chunk* SdlMixer::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string file = audioClipPath(name);
    if (file.empty()) logWarning("sound clip \"" + name + "\": no file in content/audio");
    else if (!(c = Mix_LoadWAV(file.c_str()))) logWarning("sound clip \"" + name + "\": " + file + ": " + Mix_GetError());
    // A clip that cannot load is remembered too, so it is reported once.
    chunks_[name] = c;
    return c;
}

void SdlMixer::play(int channel, const AudioClip& clip, bool loop) {
    if (!valid(channel)) return;
    Mix_HaltChannel(channel);
    channels_[channel].clip.clear();
    if (clip.empty()) return;
    Mix_Chunk* c = chunk(clip.name);
    if (!c) return;
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) == channel) channels_[channel].clip = clip.name;
}

void SdlMixer::stop(int channel) {
    if (!valid(channel)) return;
    Mix_HaltChannel(channel);
    channels_[channel].clip.clear();
}

void SdlMixer::apply(int channel) {
    const Channel& ch = channels_[channel];
    // Muting keeps the set volume for when the sound comes back.
    int v = ch.muted ? 0 : int(std::lround(std::clamp(ch.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(channel, v);
}

void SdlMixer::setVolume(int channel, float volume) {
    if (!valid(channel)) return;
    channels_[channel].volume = std::isfinite(volume) ? volume : 0.0f;
    apply(channel);
}

void SdlMixer::setMuted(int channel, bool muted) {
    if (!valid(channel)) return;
    channels_[channel].muted = muted;
    apply(channel);
}

bool SdlMixer::isPlaying(int channel) const { return valid(channel) && Mix_Playing(channel) != 0; }

int SdlMixer::deviceVolume(int channel) const { return valid(channel) ? Mix_Volume(channel, -1) : 0; }

std::string SdlMixer::playingClip(int channel) const {
    return isPlaying(channel) ? channels_[channel].clip : std::string();
}

}  // namespace engine::sdl

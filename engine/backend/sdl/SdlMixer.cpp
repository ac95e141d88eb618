#include "engine/backend/sdl/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/SharedLibrary.h"

namespace engine::sdl {

namespace {

// SDL_mixer is opened with the device rather than linked: it and the decoders it pulls
// in are a large share of the libraries loaded before the first frame.
struct MixLibrary {
    int (*openAudio)(int, Uint16, int, int, const char*, int) = nullptr;
    void (*closeAudio)() = nullptr;
    int (*init)(int) = nullptr;
    void (*quit)() = nullptr;
    int (*allocateChannels)(int) = nullptr;
    Mix_Chunk* (*loadWav)(SDL_RWops*, int) = nullptr;
    void (*freeChunk)(Mix_Chunk*) = nullptr;
    int (*playChannel)(int, Mix_Chunk*, int, int) = nullptr;
    int (*haltChannel)(int) = nullptr;
    int (*volume)(int, int) = nullptr;
    int (*playing)(int) = nullptr;
    std::string problem;  // why it cannot be used, when it cannot
};

const MixLibrary& mix() {
    static const MixLibrary loaded = [] {
        MixLibrary m;
        void* lib = openLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"}, "SDL_mixer", &m.problem);
        if (!lib) return m;
        bool all = bindFunction(lib, "Mix_OpenAudioDevice", m.openAudio) && bindFunction(lib, "Mix_CloseAudio", m.closeAudio) &&
                   bindFunction(lib, "Mix_Init", m.init) && bindFunction(lib, "Mix_Quit", m.quit) &&
                   bindFunction(lib, "Mix_AllocateChannels", m.allocateChannels) &&
                   bindFunction(lib, "Mix_LoadWAV_RW", m.loadWav) && bindFunction(lib, "Mix_FreeChunk", m.freeChunk) &&
                   bindFunction(lib, "Mix_PlayChannelTimed", m.playChannel) &&
                   bindFunction(lib, "Mix_HaltChannel", m.haltChannel) && bindFunction(lib, "Mix_Volume", m.volume) &&
                   bindFunction(lib, "Mix_Playing", m.playing);
        if (!all) m.problem = "the SDL_mixer found lacks functions the game needs";
        return m;
    }();
    return loaded;
}

// The game's clips are mono at 22050 Hz. The mixer keeps each clip loaded in its own
// format, so that format it is: at 44.1 kHz stereo the clips would take four times the
// memory (the music alone some 11 MB). SDL converts to what the sound card takes.
constexpr int kClipRate = 22050;

int level(float volume, bool muted) {
    // Muting keeps the set volume for when the sound comes back.
    return muted ? 0 : int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_ptr<SdlMixer> SdlMixer::create() { return std::shared_ptr<SdlMixer>(new SdlMixer); }

std::shared_ptr<SdlMixer> SdlMixer::open() {
    auto m = create();
    return m->openDevice() ? m : nullptr;
}

bool SdlMixer::openDevice() {
    if (tried_) return device_;
    tried_ = true;
    bool up = false;
    if (!mix().problem.empty()) {
        logInfo("no sound device (" + mix().problem + "): playing without sound");
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logInfo(std::string("no sound device (") + SDL_GetError() + "): playing without sound");
    } else if (mix().openAudio(kClipRate, AUDIO_S16SYS, 1, 512, nullptr, 0) != 0) {
        logInfo(std::string("no sound device (") + SDL_GetError() + "): playing without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        up = true;
    }
    if (!up) {
        // Nothing kept will ever sound.
        for (Channel& ch : channels_) ch.clip.clear();
        return false;
    }
    device_ = true;
    mix().init(MIX_INIT_OGG);  // recorded clips; the synthesised WAVs need nothing
    mix().allocateChannels(std::max(16, int(channels_.size())));
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i].open) continue;
        apply(int(i));
        if (!channels_[i].clip.empty()) start(int(i), channels_[i].loop);
    }
    return true;
}

SdlMixer::~SdlMixer() {
    if (!device_) return;
    mix().haltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) mix().freeChunk(c);
    mix().closeAudio();
    mix().quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::valid(int channel) const { return channel >= 0 && size_t(channel) < channels_.size() && channels_[channel].open; }

int SdlMixer::openChannel() {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = int(channels_.size());
        channels_.emplace_back();
        if (device_) {
            int have = mix().allocateChannels(-1);
            if (id >= have) mix().allocateChannels(std::max(have * 2, id + 1));
        }
    }
    channels_[id] = Channel{};
    channels_[id].open = true;
    apply(id);
    return id;
}

void SdlMixer::closeChannel(int channel) {
    if (!valid(channel)) return;
    if (device_) mix().haltChannel(channel);
    channels_[channel] = Channel{};
    free_.push_back(channel);
}

Mix_Chunk* SdlMixer::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string file = audioClipPath(name);
    if (file.empty()) logWarning("sound clip \"" + name + "\": no file in content/audio");
    else if (!(c = mix().loadWav(SDL_RWFromFile(file.c_str(), "rb"), 1)))
        logWarning("sound clip \"" + name + "\": " + file + ": " + SDL_GetError());
    // A clip that cannot load is remembered too, so it is reported once.
    chunks_[name] = c;
    return c;
}

void SdlMixer::play(int channel, const AudioClip& clip, bool loop) {
    if (!valid(channel)) return;
    if (device_) mix().haltChannel(channel);
    Channel& ch = channels_[channel];
    ch.clip.clear();
    if (clip.empty() || (tried_ && !device_)) return;
    ch.clip = clip.name;
    ch.loop = loop;
    if (device_) start(channel, loop);
}

void SdlMixer::start(int channel, bool loop) {
    Channel& ch = channels_[channel];
    Mix_Chunk* c = chunk(ch.clip);
    if (!c || mix().playChannel(channel, c, loop ? -1 : 0, -1) != channel) ch.clip.clear();
}

void SdlMixer::stop(int channel) {
    if (!valid(channel)) return;
    if (device_) mix().haltChannel(channel);
    channels_[channel].clip.clear();
}

void SdlMixer::apply(int channel) {
    if (device_) mix().volume(channel, level(channels_[channel].volume, channels_[channel].muted));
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

bool SdlMixer::isPlaying(int channel) const {
    if (!valid(channel)) return false;
    return device_ ? mix().playing(channel) != 0 : !channels_[channel].clip.empty();
}

int SdlMixer::deviceVolume(int channel) const {
    if (!valid(channel)) return 0;
    return device_ ? mix().volume(channel, -1) : level(channels_[channel].volume, channels_[channel].muted);
}

std::string SdlMixer::playingClip(int channel) const { return isPlaying(channel) ? channels_[channel].clip : std::string(); }

}  // namespace engine::sdl

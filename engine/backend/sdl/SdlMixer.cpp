/*
 * Mixes mono 16-bit clips on SDL's audio thread for channels that the game controls by id. Each
 * channel has its settings in channels_ and, once a device is open, a matching entry in voices_,
 * which is what the audio thread reads. Calls made before openDevice change only channels_;
 * openDevice then builds the voices and starts the clips that were kept. Starting a clip goes from
 * play to start to sound, which loads and caches the samples, and fill then adds up the voices
 * block by block. Changes to voices_ while the audio thread may run need the device lock.
 */
#include "engine/backend/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine::sdl {

namespace {

// Clamps before scaling, so 0.5 gives 64 and 1.5 gives 128, the same as full volume.
int level(float volume, bool muted) {
    // Muting keeps the set volume for when the sound comes back.
    return muted ? 0 : int(std::lround(std::clamp(volume, 0.0f, 1.0f) * SdlMixer::kMaxLevel));
}

// Holds the audio thread off while the voices change.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    // A copy would unlock the device a second time for a single lock.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

}  // namespace

std::shared_ptr<SdlMixer> SdlMixer::create() { return std::shared_ptr<SdlMixer>(new SdlMixer); }

std::shared_ptr<SdlMixer> SdlMixer::open() {
    auto m = create();
    return m->openDevice() ? m : nullptr;
}

bool SdlMixer::openDevice() {
    // The device is tried once: after a failure, later calls return false at once and the mixer
    // stays silent.
    if (tried_) return device_ != 0;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logInfo(std::string("no sound device (") + SDL_GetError() + "): playing without sound");
        for (Channel& ch : channels_) ch.clip.clear();  // nothing kept will ever sound
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 512 samples at 22050 Hz is about 23 ms of sound for each call of fill.
    want.samples = 512;
    want.callback = &SdlMixer::fill;
    want.userdata = this;
    // Exactly this format: SDL converts to whatever the sound card takes.
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        logInfo(std::string("no sound device (") + SDL_GetError() + "): playing without sound");
        // Balances the SDL_InitSubSystem above, since the destructor quits the subsystem only when
        // a device is open.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        for (Channel& ch : channels_) ch.clip.clear();
        return false;
    }
    // The device opens paused, so fill cannot run yet and these vectors can be sized without the
    // lock.
    sum_.assign(have.samples, 0);
    voices_.assign(channels_.size(), Voice{});
    // Set only now because apply and start take a non-zero device_ to mean that voices_ matches
    // channels_.
    device_ = device;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i].open) continue;
        apply(int(i));
        if (!channels_[i].clip.empty()) start(int(i), channels_[i].loop);
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlMixer::~SdlMixer() {
    // The close has to come before the members are destroyed, because fill reads voices_, sounds_
    // and sum_ until the device is gone.
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // the audio thread has ended when it returns
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL calls this on its audio thread with the device already locked, so it takes no lock itself.
// It must fill all of stream, with silence where nothing plays.
void SdlMixer::fill(void* self, Uint8* stream, int bytes) {
    auto* m = static_cast<SdlMixer*>(self);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const size_t n = std::min(size_t(bytes) / sizeof(int16_t), m->sum_.size());
    std::fill(m->sum_.begin(), m->sum_.begin() + long(n), 0);
    for (Voice& v : m->voices_) {
        if (!v.sound) continue;
        const Samples& s = *v.sound;
        for (size_t i = 0; i < n && v.sound;) {
            // One pass copies up to the end of the block or of the clip, whichever is nearer. A
            // looping clip of 300 samples in a block of 512 gives runs of 300 and 212, leaving
            // v.at at 212.
            const size_t run = std::min(n - i, s.size() - v.at);
            // A silent voice skips only the adding; its position still moves on, so an unmuted
            // clip is heard where it would have been by then. At level 64 a sample of 10000 adds
            // 5000.
            if (v.level > 0)
                for (size_t k = 0; k < run; ++k) m->sum_[i + k] += int32_t(s[v.at + k]) * v.level / kMaxLevel;
            i += run;
            v.at += run;
            if (v.at >= s.size()) {
                v.at = 0;
                if (!v.loop) v.sound = nullptr;
            }
        }
    }
    // Voices are summed in 32 bits and limited only here: two samples of 30000 make 60000, which
    // goes out as 32767.
    for (size_t i = 0; i < n; ++i) out[i] = int16_t(std::clamp(m->sum_[i], -32768, 32767));
    if (size_t(bytes) > n * sizeof(int16_t)) std::memset(stream + n * sizeof(int16_t), 0, size_t(bytes) - n * sizeof(int16_t));
}

bool SdlMixer::valid(int channel) const { return channel >= 0 && size_t(channel) < channels_.size() && channels_[channel].open; }

// Reuses the id closed last, if there is one, before growing the vectors. Ids are indexes, so
// entries are never removed from channels_.
int SdlMixer::openChannel() {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = int(channels_.size());
        channels_.emplace_back();
        if (device_) {
            // Growing voices_ can move its storage, which fill must not be walking at that moment.
            DeviceLock lock(device_);
            voices_.emplace_back();
        }
    }
    channels_[id] = Channel{};
    channels_[id].open = true;
    apply(id);
    return id;
}

void SdlMixer::closeChannel(int channel) {
    // A second close of the same id stops here, so an id cannot enter free_ twice and be given to
    // two owners.
    if (!valid(channel)) return;
    if (device_) {
        DeviceLock lock(device_);
        voices_[channel] = Voice{};
    }
    channels_[channel] = Channel{};
    free_.push_back(channel);
}

// Looks only at what is already cached and loads nothing, so a clip not yet started on a device
// also gives 0.
size_t SdlMixer::loadedSamples(const std::string& clip) const {
    auto it = sounds_.find(clip);
    return it != sounds_.end() && it->second ? it->second->size() : 0;
}

// The returned pointer stays good while other clips are added: a rehash of the map moves the
// unique_ptr, not the samples it owns. Voices rely on this.
const SdlMixer::Samples* SdlMixer::sound(const std::string& name) {
    auto it = sounds_.find(name);
    if (it != sounds_.end()) return it->second.get();
    std::unique_ptr<Samples> samples;
    const std::string file = audioClipPath(name);
    if (file.empty()) {
        logWarning("sound clip \"" + name + "\": no file in content/audio");
    } else {
        samples = load(name, file);
        // A recording this mixer cannot decode gives way to the synthesised clip beside it.
        const std::filesystem::path recorded(file);
        if (!samples && recorded.extension() == ".ogg") {
            const std::filesystem::path synthesised = std::filesystem::path(recorded).replace_extension(".wav");
            std::error_code ec;
            if (std::filesystem::is_regular_file(synthesised, ec)) {
                logWarning("sound clip \"" + name + "\": playing " + synthesised.string() + " instead");
                samples = load(name, synthesised.string());
            }
        }
    }
    // A clip that cannot load is remembered too, so it is reported once.
    const Samples* loaded = samples.get();
    sounds_[name] = std::move(samples);
    return loaded;
}

// SDL reads the file, then the data is either copied as it stands or converted to mono 16-bit at
// kRate. The result is never an empty vector.
std::unique_ptr<SdlMixer::Samples> SdlMixer::load(const std::string& name, const std::string& file) {
    std::unique_ptr<Samples> samples;
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &data, &length)) {
        logWarning("sound clip \"" + name + "\": " + file + ": " + SDL_GetError());
    } else {
        SDL_AudioCVT cvt{};
        // Gives a negative number on error, 0 when the format already matches and 1 when a
        // conversion is needed; the branches below follow these.
        const int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, kRate);
        // A clip is held whole in memory: one that would come out longer than this, or
        // need more than this on the way, is refused rather than taking the memory.
        const double frames = double(length) / (double(SDL_AUDIO_BITSIZE(wav.format) / 8) * std::max<int>(wav.channels, 1));
        const double seconds = wav.freq > 0 ? frames / wav.freq : 0;
        // Computed in double so that a large length times len_mult cannot wrap. 100 MiB with a
        // len_mult of 4 needs 400 MiB, over the 256 MiB limit.
        const double workBytes = double(length) * std::max(cvt.len_mult, 1);
        if (built < 0) {
            logWarning("sound clip \"" + name + "\": " + file + ": " + SDL_GetError());
        } else if (length < sizeof(int16_t) || !data) {
            logWarning("sound clip \"" + name + "\": " + file + ": no sound in it");
        } else if (seconds > kLongestClipSeconds || workBytes > double(kMostConversionBytes)) {
            logWarning("sound clip \"" + name + "\": " + file + ": longer than " + std::to_string(kLongestClipSeconds / 60) +
                       " minutes; not played");
        } else if (built == 0) {
            samples = std::make_unique<Samples>(length / sizeof(int16_t));
            std::memcpy(samples->data(), data, samples->size() * sizeof(int16_t));
        } else {
            // Converted in a buffer of its own, as large as the conversion needs on the way.
            std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
            std::memcpy(work.data(), data, length);
            cvt.buf = work.data();
            cvt.len = int(length);
            if (SDL_ConvertAudio(&cvt) == 0) {
                // len_cvt is the size after conversion; the rest of the work buffer was needed
                // only on the way.
                samples = std::make_unique<Samples>(size_t(cvt.len_cvt) / sizeof(int16_t));
                std::memcpy(samples->data(), work.data(), samples->size() * sizeof(int16_t));
            } else {
                logWarning("sound clip \"" + name + "\": " + file + ": " + SDL_GetError());
            }
        }
        if (data) SDL_FreeWAV(data);
        // An empty clip must not reach fill: when looping, its runs would be 0 long and the loop
        // there would never end.
        if (samples && samples->empty()) {
            logWarning("sound clip \"" + name + "\": " + file + ": no sound in it");
            samples.reset();
        }
    }
    return samples;
}

// Whatever the channel was playing stops first, so playing an empty clip acts as a stop.
void SdlMixer::play(int channel, const AudioClip& clip, bool loop) {
    if (!valid(channel)) return;
    Channel& ch = channels_[channel];
    ch.clip.clear();
    if (device_) {
        DeviceLock lock(device_);
        voices_[channel].sound = nullptr;
    }
    // With no device tried yet, the name and loop flag are kept for openDevice; once opening has
    // failed they are dropped.
    if (clip.empty() || (tried_ && !device_)) return;
    ch.clip = clip.name;
    ch.loop = loop;
    if (device_) start(channel, loop);
}

// Needs an open device and a clip name in the channel. The voice's level is left alone, as apply
// looks after it.
void SdlMixer::start(int channel, bool loop) {
    Channel& ch = channels_[channel];
    // Loading comes before the lock, so reading and converting a file does not hold up the audio
    // thread.
    const Samples* s = sound(ch.clip);
    if (!s) {
        ch.clip.clear();
        return;
    }
    DeviceLock lock(device_);
    Voice& v = voices_[channel];
    v.sound = s;
    v.at = 0;
    v.loop = loop;
}

void SdlMixer::stop(int channel) {
    if (!valid(channel)) return;
    if (device_) {
        DeviceLock lock(device_);
        voices_[channel].sound = nullptr;
    }
    channels_[channel].clip.clear();
}

// Without a device this does nothing; the values wait in the channel until openDevice calls it
// again.
void SdlMixer::apply(int channel) {
    if (!device_) return;
    DeviceLock lock(device_);
    voices_[channel].level = level(channels_[channel].volume, channels_[channel].muted);
}

void SdlMixer::setVolume(int channel, float volume) {
    if (!valid(channel)) return;
    // NaN would pass through the clamp in level and has no meaningful rounding, so it becomes
    // silence, as do infinities.
    channels_[channel].volume = std::isfinite(volume) ? volume : 0.0f;
    apply(channel);
}

void SdlMixer::setMuted(int channel, bool muted) {
    if (!valid(channel)) return;
    channels_[channel].muted = muted;
    apply(channel);
}

// Before the device opens, a clip kept for later counts as playing. Afterwards the voice decides,
// since fill clears its pointer when a clip that does not loop ends.
bool SdlMixer::isPlaying(int channel) const {
    if (!valid(channel)) return false;
    if (!device_) return !channels_[channel].clip.empty();
    DeviceLock lock(device_);
    return voices_[channel].sound != nullptr;
}

// Worked out from the channel rather than the voice, so it needs no lock and answers the same
// before the device opens.
int SdlMixer::deviceVolume(int channel) const {
    if (!valid(channel)) return 0;
    return level(channels_[channel].volume, channels_[channel].muted);
}

// The channel keeps the name after a clip runs out, so isPlaying is asked first and a finished
// clip gives an empty string.
std::string SdlMixer::playingClip(int channel) const { return isPlaying(channel) ? channels_[channel].clip : std::string(); }

}  // namespace engine::sdl

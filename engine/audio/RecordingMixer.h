#pragma once
// A mixer that plays nothing and writes down everything: which clip started and
// stopped on which channel and when, and every volume and mute change. Headless runs
// and tests install it; a clip counts as playing for as long as its WAV file lasts
// (a looping clip, or one whose length cannot be read, until it is stopped).
// A long headless run keeps only the newest part of the record: `keep` entries at the
// least, older ones dropped in batches, so memory does not grow with the run's length.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class RecordingMixer : public Mixer {
public:
    using ClockFunction = std::function<double()>;
    // Seconds for the record. By default the current scene's unscaled time: sound
    // goes on playing while the game is paused.
    static constexpr size_t kKeepAll = size_t(-1);
    explicit RecordingMixer(ClockFunction clock = {}, size_t keep = kKeepAll);

    enum class What { Open, Close, Play, Stop, CutOff, Volume, Mute };
    struct Entry {
        double time = 0;
        int channel = -1;
        What what = What::Play;
        std::string clip;    // Play: the clip; Stop, CutOff: the clip that was still playing ("" when none)
        bool loop = false;   // Play
        float volume = 1;    // Volume
        bool muted = false;  // Mute
    };

    const std::vector<Entry>& entries() const { return entries_; }
    // Entries dropped from the front of the record to keep it bounded.
    size_t dropped() const { return dropped_; }
    void clear() { entries_.clear(); }
    // Clips started, in order: on one channel, or on all of them with -1.
    std::vector<std::string> started(int channel = -1) const;
    // The clip audible on a channel now ("" when none).
    std::string playing(int channel) const;
    float volume(int channel) const;
    bool muted(int channel) const;
    double now() const;
    // A clip's length in seconds as this mixer takes it (nothing: until stopped).
    std::optional<double> clipLength(const std::string& name);

    TR_MIXER_OPERATIONS

private:
    struct Channel {
        std::string clip;
        bool loop = false;
        double startedAt = 0;
        std::optional<double> length;
        float volume = 1;
        bool muted = false;
    };
    Entry& record(int channel, What what);
    Channel& channelState(int channel) { return channels_[channel]; }

    ClockFunction clock_;
    size_t keep_;
    size_t dropped_ = 0;
    std::vector<Entry> entries_;
    std::map<int, Channel> channels_;
    std::map<std::string, std::optional<double>> lengths_;
    int next_ = 0;
};

}  // namespace engine

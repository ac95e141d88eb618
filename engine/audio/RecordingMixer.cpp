/*
 * Keeps a time-stamped log of mixer calls and, beside it, the current state of each channel.
 * Operations on a channel update that state and go through record(), which stamps the entry and
 * trims old ones. The volume, mute and playback queries read only the state, so trimming or
 * clearing the log does not affect them. No clip is ever marked finished: isPlaying() works that
 * out from the clock.
 */
#include "engine/audio/RecordingMixer.h"

#include <algorithm>
#include <cstddef>

#include "engine/audio/WavInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

// A keep of 0 becomes 1, because record() would otherwise erase an entry from a still empty log.
RecordingMixer::RecordingMixer(ClockFunction clock, size_t keep) : clock_(std::move(clock)), keep_(std::max<size_t>(keep, 1)) {
    if (!clock_)
        clock_ = [] {
            Scene* s = Scene::currentOrNull();
            return s ? s->clock().unscaledTime() : 0.0;
        };
}

double RecordingMixer::now() const { return clock_(); }

// The reference points into the vector, so callers fill in the details at once; the next record()
// or clear() can invalidate it.
RecordingMixer::Entry& RecordingMixer::record(int channel, What what) {
    Entry e;
    e.time = now();
    e.channel = channel;
    e.what = what;
    // Dropping a batch once the record holds twice what it keeps costs O(1) per entry.
    if (keep_ != kKeepAll && entries_.size() >= 2 * keep_) {
        // With a keep of 100, a log of 200 entries drops 200 - 100 + 1 = 101, and the new entry
        // turns the remaining 99 into 100.
        const size_t drop = entries_.size() - keep_ + 1;
        entries_.erase(entries_.begin(), entries_.begin() + std::ptrdiff_t(drop));
        dropped_ += drop;
    }
    entries_.push_back(std::move(e));
    return entries_.back();
}

std::optional<double> RecordingMixer::clipLength(const std::string& name) {
    auto it = lengths_.find(name);
    if (it != lengths_.end()) return it->second;
    std::string problem;
    auto length = clipDurationSeconds(name, &problem);
    if (!length)
        logWarning("recording mixer: the length of \"" + name + "\" is unknown (" + problem + "); it plays until stopped");
    // A failed lookup is stored too, so each name reads its file and warns only once.
    lengths_[name] = length;
    return length;
}

std::vector<std::string> RecordingMixer::started(int channel) const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.what == What::Play && (channel < 0 || e.channel == channel)) out.push_back(e.clip);
    return out;
}

std::string RecordingMixer::playing(int channel) const { return isPlaying(channel) ? channels_.at(channel).clip : std::string(); }

float RecordingMixer::volume(int channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? 1.0f : it->second.volume;
}

bool RecordingMixer::muted(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.muted;
}

int RecordingMixer::openChannel() {
    int c = next_++;
    channels_[c] = {};
    record(c, What::Open);
    return c;
}

void RecordingMixer::closeChannel(int channel) {
    record(channel, What::Close);
    channels_.erase(channel);
}

void RecordingMixer::play(int channel, const AudioClip& clip, bool loop) {
    // Recorded before the state is overwritten; a clip that has already run out leaves no CutOff.
    if (isPlaying(channel)) record(channel, What::CutOff).clip = channels_[channel].clip;
    std::optional<double> length = clipLength(clip.name);
    Channel& c = channelState(channel);
    c.clip = clip.name;
    c.loop = loop;
    c.startedAt = now();
    c.length = length;
    Entry& e = record(channel, What::Play);
    e.clip = clip.name;
    e.loop = loop;
}

void RecordingMixer::stop(int channel) {
    std::string was = playing(channel);
    record(channel, What::Stop).clip = was;
    auto it = channels_.find(channel);
    if (it != channels_.end()) it->second.clip.clear();
}

void RecordingMixer::setVolume(int channel, float v) {
    channelState(channel).volume = v;
    record(channel, What::Volume).volume = v;
}

void RecordingMixer::setMuted(int channel, bool m) {
    channelState(channel).muted = m;
    record(channel, What::Mute).muted = m;
}

bool RecordingMixer::isPlaying(int channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end() || it->second.clip.empty()) return false;
    const Channel& c = it->second;
    // A 1.5 s clip started at 2.0 s plays at 3.4 s and no longer at 3.5 s.
    return c.loop || !c.length || now() < c.startedAt + *c.length;
}

}  // namespace engine

/*
 * Turns the game's numbered sound channels into gain channels on the page and looks clips up by
 * name in a list read once at construction. A channel number indexes channels_, whose entry holds
 * the page's own number plus volume and mute. Calls on a number that is not open do nothing, and
 * isPlaying answers false.
 */
#include "engine/backend/web/WebMixer.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/backend/web/Js.h"
#include "engine/content/JsonText.h"
#include "engine/base/Log.h"

namespace engine::web {

WebMixer::WebMixer(const std::string& clipListJson) {
    nlohmann::json list = engine::readJsonOrDiscarded(clipListJson);
    if (!list.is_object()) {
        logError("sound: the clip list is not a JSON object; playing without sound");
        return;
    }
    for (const auto& [name, entry] : list.items()) {
        if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string()) {
            logWarning("sound: clip \"" + name + "\" has no file in the clip list");
            continue;
        }
        Clip c;
        c.url = entry["url"].get<std::string>();
        // Without a numeric length the clip is still kept, with seconds at 0.
        if (entry.contains("seconds") && entry["seconds"].is_number()) c.seconds = entry["seconds"].get<double>();
        clips_[name] = c;
    }
}

std::string WebMixer::clipAddress(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? std::string() : it->second.url;
}

// A closed slot stays in channels_ with page -1, so its old number fails here until openChannel
// hands it out again.
bool WebMixer::valid(int channel) const {
    return channel >= 0 && size_t(channel) < channels_.size() && channels_[channel].page >= 0;
}

int WebMixer::openChannel() {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = int(channels_.size());
        channels_.emplace_back();
    }
    channels_[id] = Channel{};
    channels_[id].page = trw_audio_open();
    apply(id);
    return id;
}

void WebMixer::closeChannel(int channel) {
    if (!valid(channel)) return;
    trw_audio_close(channels_[channel].page);
    // Resetting page to -1 makes a second close return early, so the number cannot enter free_
    // twice and be given to two sources.
    channels_[channel] = Channel{};
    free_.push_back(channel);
}

void WebMixer::play(int channel, const AudioClip& clip, bool loop) {
    if (!valid(channel)) return;
    // Stopping comes first, so an empty or unknown clip leaves the channel silent.
    trw_audio_stop(channels_[channel].page);
    if (clip.empty()) return;
    auto it = clips_.find(clip.name);
    if (it == clips_.end()) {
        logWarning("sound clip \"" + clip.name + "\": not among the page's clips");
        return;
    }
    trw_audio_play(channels_[channel].page, it->second.url.c_str(), loop ? 1 : 0, it->second.seconds);
}

void WebMixer::stop(int channel) {
    if (valid(channel)) trw_audio_stop(channels_[channel].page);
}

void WebMixer::apply(int channel) {
    const Channel& ch = channels_[channel];
    // Muting keeps the set volume for when the sound comes back.
    trw_audio_gain(ch.page, ch.muted ? 0.0f : std::clamp(ch.volume, 0.0f, 1.0f));
}

void WebMixer::setVolume(int channel, float volume) {
    if (!valid(channel)) return;
    // NaN would pass through the clamp in apply; infinity also becomes 0, while 1.5 is stored and
    // sent as 1.
    channels_[channel].volume = std::isfinite(volume) ? volume : 0.0f;
    apply(channel);
}

void WebMixer::setMuted(int channel, bool muted) {
    if (!valid(channel)) return;
    channels_[channel].muted = muted;
    apply(channel);
}

bool WebMixer::isPlaying(int channel) const { return valid(channel) && trw_audio_playing(channels_[channel].page) != 0; }

}  // namespace engine::web

#pragma once
// Sound through Web Audio: every audio source gets a channel of its own (a gain on the
// page) with its own volume and mute, as on the desktop. Clips are fetched and decoded
// by the page; music arrives after the first frame. Browsers let sound start only after
// the player's first tap or key: until then a looping clip waits to start and a
// one-shot passes in silence, while isPlaying still follows the clip's length so the
// game behaves the same either way.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine::web {

class WebMixer : public Mixer {
public:
    // The clip list written by the build ("name" → file and length).
    explicit WebMixer(const std::string& clipListJson);

    TR_MIXER_OPERATIONS

    // Where a clip is fetched from, empty when the page has none by that name.
    std::string clipAddress(const std::string& name) const;

private:
    struct Clip {
        std::string url;
        double seconds = 0;
    };
    struct Channel {
        int page = -1;  // the page's channel
        float volume = 1;
        bool muted = false;
    };
    bool valid(int channel) const;
    void apply(int channel);

    std::unordered_map<std::string, Clip> clips_;
    std::vector<Channel> channels_;
    std::vector<int> free_;
};

}  // namespace engine::web

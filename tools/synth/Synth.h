#pragma once
// Renders the game's clips from recipe files (content/audio/recipes/<clip>.json).
//
// A recipe is JSON with comments. Its sounds are instruments: oscillators
// (sine, square, triangle, saw, noise) under an attack/decay/sustain/release
// envelope, with pitch bends, vibrato, tremolo and one-pole low/high-pass
// filters. Effects place instruments as timed layers; music writes note
// sequences (tracks) in a short text form. A loop renders so that whatever
// rings past its end continues at its start, which makes the seam continuous.
// The same recipe always gives the same samples: noise comes from a fixed seed.
#include <stdexcept>
#include <string>

#include "engine/audio/WavInfo.h"

namespace synth {

// 16-bit mono samples at a rate, as the game's clips ship.
using Pcm = engine::PcmClip;

// A recipe that cannot be rendered; the message names the recipe and the key.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `name` is the clip's name, used in messages; `text` is the recipe file's content.
Pcm renderRecipe(const std::string& name, const std::string& text);

}  // namespace synth

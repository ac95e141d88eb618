#pragma once
// How long a sound file plays, read from its header without loading the samples.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Seconds of sound in a RIFF/WAVE file (any sample format), or nothing with the
// reason in *problem when the header cannot be read.
std::optional<double> wavDurationSeconds(const std::filesystem::path& file, std::string* problem = nullptr);

// The length of a clip by name (content/audio/<name>.wav); nothing when it has no
// WAV file to read it from (a clip recorded as .ogg, or no file at all).
std::optional<double> clipDurationSeconds(const std::string& name, std::string* problem = nullptr);

}  // namespace engine

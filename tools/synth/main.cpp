// tr-synth: renders content/audio/recipes/<clip>.json to content/audio/<clip>.wav.
//
//   tr-synth [--content DIR] [CLIP...]          write the clips (all of them by default)
//   tr-synth --check [--content DIR] [CLIP...]  fail if a committed clip is not what its recipe makes
//
// A WAV without a recipe is a recording: it is never written or checked.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/audio/WavInfo.h"
#include "engine/base/Log.h"
#include "tools/synth/Synth.h"

namespace fs = std::filesystem;

namespace {

// Another machine's maths library may round a sample the other way; a real
// change to a recipe moves samples by far more than this.
constexpr int kCheckTolerance = 2;

// Replaces whatever `out` held. An empty file counts as a success and gives an empty vector.
bool readFile(const fs::path& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it, so a failed run never leaves half a clip.
bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The same folder keeps the rename within one file system. The name becomes <clip>.wav.tmp,
    // whose extension is .tmp, so the scan for recordings passes over a leftover.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so a late write error such as a full disk shows up
        // in the test below. A failed open is caught there too, since the stream stays in its
        // failed state.
        out.close();
        if (!out) {
            error = "cannot write " + tmp.string();
            std::error_code ignored;
            fs::remove(tmp, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        // The message is already built, so `ec` can be reused; a failed removal does not hide the
        // rename error.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Empty when the committed clip matches the rendering.
std::string compareClip(const fs::path& wavPath, const synth::Pcm& rendered) {
    // Checks run from coarse to fine, and the first mismatch is the one reported: file present,
    // readable, decodable, same rate, same length, then the samples.
    std::vector<uint8_t> bytes;
    if (!fs::exists(wavPath)) return "its WAV is missing (run tr-synth to write it)";
    if (!readFile(wavPath, bytes)) return "cannot read " + wavPath.string();
    std::string error;
    auto committed = engine::decodeWav(bytes, error);
    if (!committed) return wavPath.filename().string() + " is not a valid clip: " + error;
    if (committed->sampleRate != rendered.sampleRate)
        return "the WAV is at " + std::to_string(committed->sampleRate) + " Hz, the recipe makes " +
               std::to_string(rendered.sampleRate) + " Hz";
    // The loop below indexes both clips with one counter, so the lengths must be equal before it
    // starts.
    if (committed->samples.size() != rendered.samples.size())
        return "the WAV has " + std::to_string(committed->samples.size()) + " samples, the recipe makes " +
               std::to_string(rendered.samples.size());
    for (size_t i = 0; i < rendered.samples.size(); ++i) {
        // Widened to int, the largest gap, 32767 against -32768, is 65535 and does not overflow. A
        // difference of 2 passes and 3 is reported.
        const int diff = std::abs(int(committed->samples[i]) - int(rendered.samples[i]));
        if (diff > kCheckTolerance)
            return "the WAV differs from the recipe from sample " + std::to_string(i) + " on (" +
                   std::to_string(committed->samples[i]) + " against " + std::to_string(rendered.samples[i]) + ")";
    }
    return {};
}

// Returns 2 so that a bad command line can be told from a failed run, which exits with 1. The help
// option prints the same text but exits with 0.
int usage() {
    std::fprintf(stderr, "usage: tr-synth [--check] [--content DIR] [CLIP...]\n");
    return 2;
}

}  // namespace

// Options are parsed first, then the recipe folder is listed, and each selected clip is rendered
// and either compared or written. A clip's failure is logged and counted instead of ending the
// run, so one pass reports problems across clips; the exit code is decided at the end.
int main(int argc, char** argv) {
    bool check = false;
    fs::path content = TR_CONTENT_DIR;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            // Consumes the next argument as the folder. A trailing --content with nothing after it
            // fails the condition above and ends in the usage branch, because it starts with a
            // dash.
            content = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            // A set, so naming a clip twice still handles it once. Left empty, it selects all
            // recipes.
            only.insert(arg);
        }
    }

    const fs::path audio = content / "audio";
    const fs::path recipes = audio / "recipes";
    std::error_code ec;
    // With an error code passed in, a missing or unreadable path yields false instead of an
    // exception.
    if (!fs::is_directory(recipes, ec)) {
        engine::logError("tr-synth: no recipe folder " + recipes.string());
        return 1;
    }

    std::vector<std::string> clips;
    for (const auto& entry : fs::directory_iterator(recipes, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") clips.push_back(entry.path().stem().string());
    // Directory order is unspecified. Sorting gives a stable processing order and is required by
    // the binary searches below.
    std::sort(clips.begin(), clips.end());

    int failures = 0;
    for (const std::string& name : only) {
        // A mistyped name makes the run fail, but the other named clips are still processed.
        if (!std::binary_search(clips.begin(), clips.end(), name)) {
            engine::logError("tr-synth: " + name + ": no recipe " + (recipes / (name + ".json")).string());
            ++failures;
        }
    }

    int done = 0;
    for (const std::string& name : clips) {
        if (!only.empty() && !only.count(name)) continue;
        std::vector<uint8_t> text;
        if (!readFile(recipes / (name + ".json"), text)) {
            engine::logError("tr-synth: " + name + ": cannot read its recipe");
            ++failures;
            continue;
        }
        synth::Pcm pcm;
        try {
            // Only RecipeError is handled here; any other exception leaves the loop and main.
            pcm = synth::renderRecipe(name, std::string(text.begin(), text.end()));
        } catch (const synth::RecipeError& e) {
            engine::logError(std::string("tr-synth: ") + e.what());
            ++failures;
            continue;
        }
        const fs::path wav = audio / (name + ".wav");
        if (check) {
            const std::string problem = compareClip(wav, pcm);
            if (!problem.empty()) {
                engine::logError("tr-synth: " + name + ": " + problem);
                ++failures;
            }
        } else {
            const std::vector<uint8_t> bytes = engine::encodeWav(pcm);
            std::vector<uint8_t> old;
            // Identical bytes are left alone, so an unchanged clip keeps its modification time.
            // This comparison is exact, unlike --check: a clip with one sample off by 1 passes the
            // check yet is rewritten here.
            if (fs::exists(wav) && readFile(wav, old) && old == bytes) {
                ++done;
                continue;
            }
            std::string error;
            if (!writeFile(wav, bytes, error)) {
                engine::logError("tr-synth: " + name + ": " + error);
                ++failures;
                continue;
            }
            engine::logInfo("tr-synth: wrote " + wav.string());
        }
        // A clip that fails the comparison is counted here as well, which does no harm because the
        // total is printed only when there are no failures.
        ++done;
    }

    // Only a full check lists the WAVs that have no recipe. They are logged for information and do
    // not add to the failures.
    if (check && only.empty()) {
        for (const auto& entry : fs::directory_iterator(audio, ec)) {
            if (entry.path().extension() != ".wav") continue;
            const std::string name = entry.path().stem().string();
            if (!std::binary_search(clips.begin(), clips.end(), name))
                engine::logInfo("tr-synth: " + name + " has no recipe: a recording, left as it is");
        }
    }

    // Covers unknown names, unreadable or invalid recipes, mismatches and failed writes alike.
    // Clips written before a failure stay written.
    if (failures > 0) {
        engine::logError("tr-synth: " + std::to_string(failures) + " clip(s) failed");
        return 1;
    }
    engine::logInfo(std::string("tr-synth: ") + std::to_string(done) + " clip(s) " +
                    (check ? "match their recipes" : "up to date"));
    return 0;
}

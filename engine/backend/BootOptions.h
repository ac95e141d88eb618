#pragma once
// What a front end is started with: the command line, read once in main().
//   PROGRAM [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--scene FILE]
//               [--script FILE|-] [--frames N] [--screenshot FILE] [--renderer software|accelerated]
//               [--record FILE] [--dump FILE] [--open-links]
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// How the window draws: chosen for the machine (software where the GL driver is a
// software rasteriser), or forced.
enum class RendererChoice { Automatic, Software, Accelerated };

struct BootOptions {
    bool headless = false;
    std::optional<uint64_t> seed;                         // none: a fresh seed every run
    std::filesystem::path dataDir;                        // empty: the user's data folder
    std::filesystem::path contentDir;                     // empty: the build's content folder
    std::filesystem::path sceneFile;                      // empty: <content>/scene/main.json
    std::string script;                                   // headless: a script file, or "-" for standard input
    std::optional<int> frames;                            // headless: frames to step (after the script)
    std::string screenshot;                               // headless: a PNG written at the end of the run
    RendererChoice renderer = RendererChoice::Automatic;  // the window only
    std::filesystem::path record;                         // the session written as a script that replays it
    std::filesystem::path dump;                           // headless: the frame count and the live tree at the end
    bool openLinks = false;                               // headless: link buttons start the real browser
    bool templatesWhenNeeded = false;                     // the page: templates built when first needed or idle
};

// The usage text printed for --help and after a bad command line.
std::string usageText();

// Reads argv (argv[0] is skipped). On a bad command line returns nothing and says why
// in *problem; "--help" also returns nothing, with an empty problem.
std::optional<BootOptions> parseBootOptions(const std::vector<std::string>& args, std::string* problem);

}  // namespace engine

// tr-soak: the whole game played by the autoplayer several times in one process, with the
// process's peak memory after each round. Built with the sanitizers in the debug build
// (`make soak`), so a leak, a use after free or undefined behaviour stops it with a report.
//   tr-soak [--rounds N] [--levels all|A-B] [--data-dir DIR]
// Exits 1 when the peak after the last round is more than 5 % above the peak after the first.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Boot.h"
#include "app/Description.h"
#include "app/autoplay/Autoplay.h"
#include "engine/base/Log.h"

namespace {

// The process's peak resident memory in kB (VmHWM), or 0 where /proc does not say.
long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::AppDescription::use(app::description());
    int rounds = 3;
    std::string levels = "all";
    std::filesystem::path dataDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--rounds") rounds = std::max(1, std::atoi(v.c_str()));
        else if (a == "--levels") levels = v;
        else if (a == "--data-dir") dataDir = v;
        else {
            std::cerr << "usage: tr-soak [--rounds N] [--levels all|A-B] [--data-dir DIR]\n";
            return 2;
        }
    }
    std::vector<std::string> args = {"tr-soak", "--headless", "--autoplay", levels, "--speed", "fast"};
    std::string problem;
    auto options = app::autoplay::takeOptions(args, &problem);
    if (!options) {
        std::cerr << "tr-soak: " << problem << "\n";
        return 2;
    }
    std::error_code ec;
    bool temporary = dataDir.empty();
    if (temporary) dataDir = std::filesystem::temp_directory_path() / ("tr-soak-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir, ec);

    engine::setLogThreshold(engine::LogLevel::Error);
    engine::BootOptions boot;
    boot.headless = true;
    boot.seed = 7;
    boot.dataDir = dataDir;
    long first = 0, last = 0;
    int status = 0;
    for (int round = 1; round <= rounds; ++round) {
        std::string error;
        auto runtime = app::boot(boot, &error);
        if (!runtime) {
            std::cerr << "tr-soak: the game does not start: " << error << "\n";
            return 1;
        }
        std::ostringstream lines;
        int played = app::autoplay::run(*options, *runtime, lines);
        runtime.reset();
        long peak = peakKb();
        if (round == 1) first = peak;
        last = peak;
        int won = 0, total = 0;
        std::istringstream in(lines.str());
        for (std::string l; std::getline(in, l); ++total) won += l.size() >= 4 && l.compare(l.size() - 4, 4, " won") == 0;
        std::printf("round %d: %d of %d levels won, peak memory %ld kB\n", round, won, total, peak);
        if (played != 0 && round == 1) std::cout << lines.str();
    }
    if (temporary) std::filesystem::remove_all(dataDir, ec);
    double growth = first > 0 ? double(last - first) / double(first) : 0;
    std::printf("peak after the last round %.1f %% above the first (allowed: 5 %%)\n", growth * 100);
    if (growth > 0.05) status = 1;
    return status;
}

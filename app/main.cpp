// teller-rush: the desktop game, or with --headless the same game without a window.
#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/Boot.h"
#include "app/autoplay/Autoplay.h"
#include "app/monkey/Monkey.h"
#include "app/Description.h"
#include "core/Guidance.h"
#include "engine/backend/Desktop.h"
#include "engine/backend/headless/Headless.h"
#include "engine/device/PageFetcher.h"

int main(int argc, char** argv) {
    // The window fetches web pages in a copy of this program started for just that.
    if (argc > 1 && std::string(argv[1]) == engine::PageFetcher::kHelperArgument)
        return engine::PageFetcher::runHelper(argc, argv);
    engine::AppDescription::use(app::description());
    const std::string prefix = app::description().messagePrefix();
    try {
        std::vector<std::string> args(argv, argv + argc);
        std::string problem;
        // --no-guides: no guided first times, only the lighter marks of later levels.
        if (auto it = std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "--no-guides"); it != args.end()) {
            args.erase(it);
            guidance::setEnabled(false);
        }
        const std::string usage = engine::usageText() + app::autoplay::usageText() + app::monkey::usageText();
        auto monkey = app::monkey::takeOptions(args, &problem);
        if (!monkey && !problem.empty()) {
            std::cerr << prefix << problem << "\n" << usage;
            return 2;
        }
        auto autoplay = app::autoplay::takeOptions(args, &problem);
        if (!autoplay && !problem.empty()) {
            std::cerr << prefix << problem << "\n" << usage;
            return 2;
        }
        auto options = engine::parseBootOptions(args, &problem);
        if (!options) {
            if (problem.empty()) {
                std::cout << usage;
                return 0;
            }
            std::cerr << prefix << problem << "\n" << usage;
            return 2;
        }
        // Each session of the random player boots a game of its own.
        if (monkey) return app::monkey::run(*monkey, std::cout);
        if (!options->headless) return engine::runDesktop(*options, app::boot);

        std::string error;
        auto runtime = app::boot(*options, &error);
        if (!runtime) {
            std::cerr << prefix << error << "\n";
            return 1;
        }
        if (autoplay) {
            int status = app::autoplay::run(*autoplay, *runtime, std::cout);
            // --dump, --screenshot and --record still apply to where the autoplayer ended.
            int rest = engine::runHeadless(*options, *runtime, std::cout, std::cerr);
            return status != 0 ? status : rest;
        }
        return engine::runHeadless(*options, *runtime, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << prefix << "stopped by an unexpected fault: " << e.what() << "\n";
        return 1;
    }
}

// teller-rush in the browser: the page passes its address's options (?seed=7&script=…)
// as the command line, and the browser front end takes over from there.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/Boot.h"
#include "app/Description.h"
#include "engine/backend/web/Browser.h"

int main(int argc, char** argv) {
    engine::AppDescription::use(app::description());
    const std::string prefix = app::description().messagePrefix();
    try {
        std::vector<std::string> args(argv, argv + argc);
        // A script, a frame count and screenshots work in the page as they do headless;
        // the page is the window.
        args.push_back("--headless");
        std::string problem;
        auto options = engine::parseBootOptions(args, &problem);
        if (options) options->headless = false;
        if (!options) {
            std::cerr << prefix << (problem.empty() ? std::string("--help has no page") : problem) << "\n";
            return 2;
        }
        return engine::runBrowser(*options, app::boot);
    } catch (const std::exception& e) {
        std::cerr << prefix << "stopped by an unexpected fault: " << e.what() << "\n";
        return 1;
    }
}

// teller-rush in the browser: the page passes its address's options (?seed=7&script=…)
// as the command line, and the browser front end takes over from there.
#include <cstdio>
#include <exception>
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
        // A page that plays on its own builds the screens its first frame does not show
        // later; a script's run builds them all as headless does.
        if (options) options->templatesWhenNeeded = options->script.empty();
        if (!options) {
            std::fprintf(stderr, "%s%s\n", prefix.c_str(), problem.empty() ? "--help has no page" : problem.c_str());
            return 2;
        }
        return engine::runBrowser(*options, app::boot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%sstopped by an unexpected fault: %s\n", prefix.c_str(), e.what());
        return 1;
    }
}

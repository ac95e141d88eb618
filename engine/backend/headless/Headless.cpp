/*
 * Runs the game without a window in one pass: parse and play the script, step the remaining
 * frames, then write the screenshot and the dump, ending with status 1 at the first step that
 * fails. Frames advance by the same fixed time however long they take to compute. The dump comes
 * last, so it shows the state after the final frame.
 */
#include "engine/backend/headless/Headless.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "engine/base/AppDescription.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/Screenshot.h"
#include "engine/backend/headless/Script.h"
#include "engine/content/Resources.h"

namespace engine {

int runHeadless(const BootOptions& options, Runtime& runtime, std::ostream& out, std::ostream& err) {
    ScriptRunner runner(runtime, out);
    // For script commands that fail: returns the exit status, so the caller can return the call
    // itself.
    auto failWithTree = [&](const std::string& message) {
        err << message << "\nlive tree:\n" << dumpTree(runtime.scene()) << std::flush;
        return 1;
    };

    if (!options.script.empty()) {
        std::string text, name = options.script;
        if (options.script == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            name = "<stdin>";
        } else {
            std::string problem;
            auto read = Resources::readFile(options.script, &problem);
            if (!read) {
                err << AppDescription::current().messagePrefix() << problem << "\n";
                return 1;
            }
            text = std::move(*read);
        }
        // The whole text is parsed before the first frame, so a mistake on the last line is
        // reported before anything moves.
        std::string error;
        auto script = parseScript(text, name, &error);
        if (!script) {
            err << error << "\n";  // nothing ran: the tree is the scene as loaded
            return 1;
        }
        // The script starts from what the player first sees: the scene after its first frame.
        runtime.frame(Runtime::kFixedStep);
        if (!runner.run(*script, &error)) return failWithTree(error);
    }

    // An explicit --frames 0 is kept as 0; the defaults apply only when the option is absent.
    const long frames = options.frames ? *options.frames : (options.script.empty() ? 1 : 0);
    for (long i = 0; i < frames && !runtime.quitRequested(); ++i) runtime.frame(Runtime::kFixedStep);

    if (!options.screenshot.empty()) {
        std::string problem;
        if (!takeScreenshot(runtime.scene(), options.screenshot, &problem)) {
            err << AppDescription::current().messagePrefix() << "--screenshot " << options.screenshot << ": " << problem << "\n";
            return 1;
        }
    }
    if (!options.dump.empty()) {
        std::ofstream dump(options.dump, std::ios::out | std::ios::trunc);
        dump << dumpState(runtime);
        // A stream that failed to open stays failed, so this one check covers opening and writing.
        if (!dump.flush()) {
            err << AppDescription::current().messagePrefix() << "--dump " << options.dump.string()
                << ": the file cannot be written\n";
            return 1;
        }
    }
    return 0;
}

// A scene that gives no state name is written as "-".
std::string dumpState(Runtime& runtime) {
    auto state = runtime.scene().stateName();
    return "frames " + std::to_string(runtime.frameCount()) + "\nstate " + (state ? *state : std::string("-")) + "\n" +
           dumpTree(runtime.scene());
}

}  // namespace engine

/*
 * Turns the argument list into a BootOptions in one left-to-right pass that stops at the first bad
 * argument, then checks the combinations that depend on the whole line. Flags are handled first;
 * other options must appear in a table of names that take a value, and a chain of branches stores
 * that value. A refusal is an empty result with the reason in the caller's string.
 */
#include "engine/backend/BootOptions.h"

#include <charconv>

#include "engine/base/AppDescription.h"

namespace engine {
namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    // from_chars skips no leading spaces and reports overflow as an error; comparing end with the
    // text's end refuses trailing characters, as in 12x. A minus sign parses only into a signed
    // type, so --seed -1 fails here.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string usageText() {
    const std::string& name = AppDescription::current().name;
    return "usage: " + name + " [--headless] [--seed N] [--data-dir DIR] [--content DIR] [--scene FILE]\n" +
           std::string(name.size() + 8, ' ') +
           "[--script FILE|-] [--frames N] [--screenshot FILE] [--record FILE] [--dump FILE]\n" +
           std::string(name.size() + 8, ' ') + "[--renderer software|accelerated] [--open-links]\n" +
           "  --headless         run without a window, at a fixed 1/60 s frame, as fast as possible\n"
           "  --seed N           seed the random numbers (a headless run without it uses 1)\n"
           "  --data-dir DIR     keep the save file in DIR (default: the user's data folder)\n"
           "  --content DIR      read the game's content from DIR\n"
           "  --scene FILE       load FILE instead of <content>/scene/main.json\n"
           "  --script FILE|-    headless: play the commands in FILE (- reads standard input)\n"
           "  --frames N         headless: step N frames (after the script); without a script, 1\n"
           "  --screenshot FILE  headless: write a PNG of the last frame to FILE\n"
           "  --renderer KIND    window: draw in software or with the GPU (default: software\n"
           "                     where the GL driver is itself a software rasteriser)\n"
           "  --record FILE      write the session to FILE as a script that replays it headless\n"
           "                     (a script's first line \"seed N\" seeds the run unless --seed is given)\n"
           "  --dump FILE        headless: write the frame count and the live tree to FILE at the end\n"
           "  --open-links       headless: link buttons open the browser (without it they are only logged)\n";
}

std::optional<BootOptions> parseBootOptions(const std::vector<std::string>& args, std::string* problem) {
    BootOptions o;
    auto fail = [&](std::string why) -> std::optional<BootOptions> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty reason tells a help request from an error. Arguments before it have been
        // checked already, so an unknown option placed earlier wins.
        if (a == "--help" || a == "-h") return fail("");
        if (a == "--headless") {
            o.headless = true;
            continue;
        }
        if (a == "--open-links") {
            o.openLinks = true;
            continue;
        }
        // A new option with a value needs its name in this table and a branch below; without the
        // branch its value would be consumed and forgotten.
        static const char* withValue[] = {"--seed",   "--data-dir",   "--content",  "--scene",  "--script",
                                          "--frames", "--screenshot", "--renderer", "--record", "--dump"};
        bool known = false;
        for (const char* w : withValue) known = known || a == w;
        if (!known) return fail("unknown option \"" + a + "\"");
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // Steps past the value so that the loop does not read it as an option; it may itself start
        // with a dash, as in --script -.
        const std::string& v = args[++i];
        if (a == "--seed") {
            uint64_t s = 0;
            if (!parseNumber(v, s)) return fail("--seed needs a whole number from 0, got \"" + v + "\"");
            o.seed = s;
        } else if (a == "--frames") {
            int n = 0;
            // Parsing into an int accepts -5, hence the separate sign test.
            if (!parseNumber(v, n) || n < 0) return fail("--frames needs a whole number from 0, got \"" + v + "\"");
            o.frames = n;
        } else if (a == "--renderer") {
            if (v == "software") o.renderer = RendererChoice::Software;
            else if (v == "accelerated") o.renderer = RendererChoice::Accelerated;
            else return fail("--renderer needs software or accelerated, got \"" + v + "\"");
        } else if (v.empty()) {
            // The text and path fields use empty for not given, so an empty value would pass
            // unnoticed.
            return fail(a + " needs a value");
        } else if (a == "--data-dir") o.dataDir = v;
        else if (a == "--content") o.contentDir = v;
        else if (a == "--scene") o.sceneFile = v;
        else if (a == "--script") o.script = v;
        else if (a == "--screenshot") o.screenshot = v;
        else if (a == "--record") o.record = v;
        else if (a == "--dump") o.dump = v;
    }
    // Tested after the loop, so --frames 5 and --headless work in either order. The frame count is
    // tested for presence, so --frames 0 also needs --headless.
    if (!o.headless && (!o.script.empty() || o.frames || !o.screenshot.empty() || !o.dump.empty()))
        return fail("--script, --frames, --screenshot and --dump need --headless");
    if (o.headless && o.renderer != RendererChoice::Automatic)
        return fail("--renderer is for the window; a headless run always draws in software");
    return o;
}

}  // namespace engine

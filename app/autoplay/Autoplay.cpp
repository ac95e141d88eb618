/*
 * Turns the autoplay options into a list of levels and plays them in turn on one Player, printing
 * a result line for each. Every pass of a level reads the HUD, lets the first strategy that sees
 * its screen act, and then checks whether anything moved on. Strategies report back through the
 * LevelRun they share with the loop. A level that stalls or runs too long is marked as stopped and
 * steered back to the main menu.
 */
#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/autoplay/Learner.h"
#include "app/autoplay/ScenePaths.h"
#include "app/autoplay/Strategies.h"
#include "engine/scene/SceneObject.h"

namespace app::autoplay {
namespace {

// A screen where nothing can be done for this long is one the autoplayer cannot play.
constexpr float kStallSeconds = 60;
// A level plays for minutes; one that runs for this long has gone wrong.
constexpr float kLevelSeconds = 30 * 60;
constexpr float kIdleStep = 0.1f;

// The whole text has to be the number: from_chars must stop at its end, so 7x and an empty text
// are refused, as is an index at or above kLevels.
std::optional<int> levelNumber(std::string_view s) {
    int n = -1;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || n < 0 || n >= kLevels) return std::nullopt;
    return n;
}

// Without a dash both ends are the same number, so 7 gives one level; 20-25 gives six. A reversed
// range such as 25-20 is refused rather than played as nothing.
std::optional<std::vector<int>> parseLevels(const std::string& text) {
    std::vector<int> out;
    if (text == "all") {
        for (int i = 0; i < kLevels; ++i) out.push_back(i);
        return out;
    }
    size_t dash = text.find('-');
    auto from = levelNumber(std::string_view(text).substr(0, dash));
    auto to = dash == std::string::npos ? from : levelNumber(std::string_view(text).substr(dash + 1));
    if (!from || !to || *to < *from) return std::nullopt;
    for (int i = *from; i <= *to; ++i) out.push_back(i);
    return out;
}

// The screens showing, by name, for a report on a screen that could not be played.
std::string screensShown(engine::Runtime& rt) {
    std::string names;
    for (const auto& top : rt.scene().root().children())
        for (const auto& c : top->children())
            if (c->activeInHierarchy() && !c->children().empty() && top->name == scene::kCanvas)
                names += (names.empty() ? "" : ", ") + c->name;
    return names.empty() ? "nothing" : names;
}

// Keeps the lowest timer share seen and taps at most one power-up a call, so the next is decided
// on a fresh reading.
void watchHud(Player& p, LevelRun& run) {
    auto share = p.fill(scene::kTimerBar);
    if (!share) return;
    run.leastShare = std::min(run.leastShare, *share);
    // Power-ups only when asked, and only when a customer is about to leave.
    if (run.powerups && *share < 0.3f) {
        // Only one the badge says is there: an empty one opens the shop instead.
        const std::pair<std::string_view, std::string_view> powers[] = {{scene::kHudCandy, scene::kHudCandyCount},
                                                                        {scene::kHudIcecream, scene::kHudIcecreamCount}};
        for (const auto& [button, badge] : powers) {
            auto left = p.text(badge);
            if (left && !left->empty() && *left != "0" && p.tappable(button)) {
                p.tap(button);
                return;
            }
        }
    }
}

// What shows a level moving on: a screen played for the first time in the level, a
// screen coming into view or giving way, a customer's timer starting afresh, the
// customers' count on the HUD changing.
struct Progress {
    // Pointers into the strategy list playLevel was given; a screen played again and again counts
    // as progress only once a level.
    std::vector<const Strategy*> played;
    const Strategy* lastSeen = nullptr;
    std::optional<float> share;
    std::optional<std::string> customers;

    bool check(Player& p, const Strategy* acted, const Strategy* seen) {
        bool moved = false;
        if (acted && std::find(played.begin(), played.end(), acted) == played.end()) {
            played.push_back(acted);
            moved = true;
        }
        // A screen coming into view, or giving way, moves on too: the counter to the
        // computer and back, the token machine for each customer in the hall.
        if (seen != lastSeen) moved = true;
        lastSeen = seen;
        auto s = p.fill(scene::kTimerBar);
        // A timer running down lowers its share, so a rise is a fresh start; the margin keeps a
        // change from 0.400 to 0.405 from counting.
        if (s && share && *s > *share + 0.01f) moved = true;
        // Stored even when the bar is hidden: the next reading then has nothing to be compared
        // with.
        share = s;
        auto c = p.text(scene::kCustomersLeft);
        if (c && customers && *c != *customers) moved = true;
        // Kept while the count is out of view, so a change made meanwhile is noticed when it shows
        // again.
        if (c) customers = c;
        return moved;
    }
};

// Runs one level until run.over is set, the game quits or the way home stalls too. The order of
// the list is the priority, and its first entry must be the advertisement strategy, because the
// progress check leaves that one out.
void playLevel(Player& p, LevelRun& run, const std::vector<Strategy>& all) {
    float idle = 0, played = 0;
    bool leaving = false;
    Progress progress;
    while (!run.over && !p.quit()) {
        long before = p.frames();
        watchHud(p, run);
        const Strategy* now = nullptr;
        bool acted = false;
        for (const Strategy& s : all) {
            if (!s.sees(p)) continue;
            now = &s;
            acted = s.play(p, run);
            break;
        }
        if (run.over) break;
        if (!acted) p.wait(kIdleStep);
        float spent = float(p.frames() - before) * engine::Runtime::kFixedStep;
        played += spent;
        // An advertisement is no progress: it shows up on its own.
        const Strategy* seen = now != &all.front() ? now : progress.lastSeen;
        bool moved = progress.check(p, acted && now != &all.front() ? now : nullptr, seen);
        // A pass that ran no frames still adds 0.1, so about 600 passes without progress reach the
        // limit even when the game clock stands still.
        idle = moved ? 0 : idle + std::max(spent, kIdleStep);
        if (idle >= kStallSeconds || played >= kLevelSeconds) {
            // The second time a limit is hit the way home itself has failed, so the loop ends
            // instead of trying again.
            if (leaving) {
                run.stopped += "; the main menu could not be reached";
                return;
            }
            // The reason is chosen before played is reset below. With a reason set here, run
            // counts the level as lost.
            run.stopped = (played >= kLevelSeconds ? "still playing after 30 minutes on " : "no progress for a minute on ") +
                          screensShown(p.runtime());
            // Home through the pause dialog; the pause strategy taps Home.
            leaving = true;
            idle = 0;
            played = 0;
            if (p.tappable(scene::kHudPause)) p.tap(scene::kHudPause);
        }
    }
}

}  // namespace

// The range 0-59 is written out here and in the message for a bad level, while levelNumber checks
// against kLevels, so they have to change together. takeOptions leaves --no-guides in args.
std::string usageText() {
    return "  --autoplay LEVELS  headless: play the levels (an index 0-59, a range such as 20-25, or all)\n"
           "                     from the main menu, one line each; non-zero when one is lost\n"
           "  --speed human|fast with --autoplay: a casual player's pace (the default) or no waiting\n"
           "  --powerups         with --autoplay: use the candies and ice creams when a customer is leaving\n"
           "  --input pointer|gamepad  with --autoplay: a finger and keys (the default) or a controller alone\n"
           "  --no-guides        no guided first times: the hints of later levels only\n"
           "  --player learner   with --autoplay: play only what the hints on screen show (and what they showed before)\n";
}

// args is replaced only at the end, so a refused command line comes back whole. The first argument
// is never read as an option, and a repeated option keeps its last value.
std::optional<Options> takeOptions(std::vector<std::string>& args, std::string* problem) {
    Options o;
    bool wanted = false, other = false;
    auto fail = [&](std::string why) -> std::optional<Options> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i > 0 && (a == "--autoplay" || a == "--speed" || a == "--input" || a == "--player")) {
            if (i + 1 >= args.size()) return fail(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--autoplay") {
                auto levels = parseLevels(v);
                if (!levels)
                    return fail("--autoplay needs a level from 0 to 59, a range such as 20-25, or all; got \"" + v + "\"");
                o.levels = *levels;
                wanted = true;
            } else if (a == "--input") {
                if (v != "pointer" && v != "gamepad") return fail("--input is pointer or gamepad, not \"" + v + "\"");
                o.input = v == "gamepad" ? Input::Gamepad : Input::Pointer;
                other = true;
            } else if (a == "--player") {
                if (v != "learner" && v != "autoplayer") return fail("--player is learner or autoplayer, not \"" + v + "\"");
                o.learner = v == "learner";
                other = true;
            } else {
                if (v != "human" && v != "fast") return fail("--speed is human or fast, not \"" + v + "\"");
                o.speed = v == "human" ? Speed::Human : Speed::Fast;
                other = true;
            }
        } else if (i > 0 && a == "--powerups") {
            o.powerups = true;
            other = true;
        } else {
            rest.push_back(a);
        }
    }
    // An empty reason means that none of these options was given, which a caller can tell from a
    // real mistake.
    if (!wanted) return fail(other ? "--speed, --powerups, --input and --player go with --autoplay" : "");
    if (std::find(rest.begin(), rest.end(), "--headless") == rest.end()) return fail("--autoplay needs --headless");
    for (const char* clash : {"--script", "--frames"})
        if (std::find(rest.begin(), rest.end(), clash) != rest.end())
            return fail(std::string("--autoplay plays on its own: leave out ") + clash);
    args = std::move(rest);
    return o;
}

int run(const Options& options, engine::Runtime& runtime, std::ostream& out) {
    Player p(runtime, options.speed, options.input);
    if (!p.problem().empty()) {
        out << p.problem() << "\n" << std::flush;
        return 1;
    }
    // What the learner remembers lives in globals of its own file: cleared once here, it then
    // carries over from level to level.
    if (options.learner) forgetWhatWasLearned();
    const std::vector<Strategy>& screens = options.learner ? learnerStrategies() : strategies();
    // The first frame shows the game as a player first sees it.
    p.step();
    bool allWon = true;
    for (int level : options.levels) {
        LevelRun run;
        run.level = level;
        run.powerups = options.powerups;
        // After a quit the remaining levels still get their line, each lost with this reason.
        if (!p.quit()) playLevel(p, run, screens);
        else run.stopped = "the game quit";
        if (run.over && !run.complete && !run.failed && run.stopped.empty()) run.stopped = "the level ended on no outcome screen";
        const bool won = run.stopped.empty() && run.complete && !run.failed;
        allWon = allWon && won;
        char line[160];
        std::snprintf(line, sizeof line, "level %d: served %d of %d, least time left %d%%, stars %d, %s", level, run.served,
                      run.customers, int(std::lround(run.leastShare * 100)), run.stars, won ? "won" : "lost");
        // The reason is added outside the fixed buffer, as its screen names can be long; the flush
        // shows each result as soon as its level is done.
        out << line << (run.stopped.empty() ? "" : " (" + run.stopped + ")") << "\n" << std::flush;
    }
    return allWon ? 0 : 1;
}

}  // namespace app::autoplay

#pragma once
// The random player: whole sessions played through the pointer and the keys, with the
// game's invariants checked after every frame (Invariants.h).
//   teller-rush --headless --monkey SESSIONS [--seed S] [--jobs N] [--record-failures DIR]
//   teller-rush --headless --monkey-replay FILE|DIR ...
// Session i plays with seed S+i, each in a process of its own (a crash is a break too).
// It ends with "monkey: N sessions, M events, K breaks" and "states: ..." and exits 1 on
// a break. The first break of each check is shrunk (steps left out while it still
// breaks alike) and written as a script in the recorded format.
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/monkey/Session.h"

namespace app::monkey {

struct Options {
    int sessions = 0;
    uint64_t seed = 1;
    int jobs = 1;
    std::filesystem::path recordFailures;  // empty: nothing written
    std::vector<std::filesystem::path> replay;
    bool shrink = true;
    int shrinkReplays = 300;  // shrinking one break stops after this many replays; what is left still breaks
    bool stopAtFirstBreak = false;
    Rules rules;  // checks let go (--allow), and a fault planted by a test
};

struct Found {
    uint64_t seed = 0;
    int session = 0;  // counted from 1
    Break broke;
    std::filesystem::path script;  // where the shrunk session was written, if it was
    size_t steps = 0;              // steps in the shrunk session
};

struct Report {
    int sessions = 0;
    long events = 0;
    long frames = 0;
    long restarts = 0;
    double seconds = 0;
    std::set<std::string> states;
    std::vector<Found> breaks;
};

// Takes the random player's options out of args (--seed stays for the engine's options
// too). Nothing when there is neither --monkey nor --monkey-replay; *problem says what
// is wrong with a bad one.
std::optional<Options> takeOptions(std::vector<std::string>& args, std::string* problem);
std::string usageText();

Report runSessions(const Options& options, std::ostream& out);
// The found scripts played again, every frame checked; a break in any is reported.
Report replayScripts(const Options& options, std::ostream& out);
// Runs what the options ask for, prints the summary; the exit status.
int run(const Options& options, std::ostream& out);

}  // namespace app::monkey

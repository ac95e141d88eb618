/*
 * Turns command-line options into sessions run in forked processes, and what they leave into a
 * Report and an exit status. A child plays through playSession or replaySession and writes files
 * into a WorkDir: a log, the steps as script text, and the counts. readResult joins those with the
 * wait status, so a process that died becomes a "crash" break. runSessions keeps several children
 * going, sorts the breaks and, if scripts are wanted, hands the first of each check to shrink,
 * which tries shorter step lists through replayApart. replayScripts sends stored scripts the same
 * way, one at a time.
 */
#include "app/monkey/Monkey.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

namespace app::monkey {
namespace {

namespace fs = std::filesystem;

// Strict on purpose: the whole text must be the number. "12" gives 12, while "12x" stops before
// the end, "" and "+5" do not parse, and a value too big for an int reports an error, so these
// give nothing, as does a number under the lowest allowed.
std::optional<int> count(const std::string& s, int lowest) {
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size() || n < lowest) return std::nullopt;
    return n;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. A caller that
// must tell the two apart has to look for itself, as replayScripts does.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A session's result as its process hands it back: counts, states and any break.
void writeResult(const fs::path& p, const SessionResult& r) {
    std::ofstream out(p, std::ios::trunc);
    // The first word of a line is the key readResult goes by, so both must change together.
    // "break" has to come before "frame" and "message", which the reader takes only once a break
    // exists.
    out << "events " << r.events << "\nframes " << r.frames << "\nrestarts " << r.restarts << "\nstates";
    for (const std::string& s : r.states) out << " " << s;
    out << "\n";
    if (r.broke)
        out << "break " << r.broke->invariant << "\nframe " << r.broke->frame << "\nmessage " << r.broke->message << "\n";
}

// What the parent knows of an ended child. The break comes either from the child's own result file
// or from readResult, when the process did not end normally.
struct Outcome {
    bool finished = false;  // the process handed back a result
    long events = 0, frames = 0, restarts = 0;
    std::set<std::string> states;
    std::optional<Break> broke;
};

// Needs the child to have been waited for: the status is the one waitpid gave, and the files are
// complete only then. Keys it does not know are passed over, and counts that are not there stay 0.
Outcome readResult(const fs::path& p, int status, const fs::path& log) {
    Outcome o;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        o.finished = true;
        if (key == "events") words >> o.events;
        else if (key == "frames") words >> o.frames;
        else if (key == "restarts") words >> o.restarts;
        else if (key == "states") {
            // State names are split at spaces here, so a name with a space in it would come back
            // as two.
            std::string s;
            while (words >> s) o.states.insert(s);
        } else if (key == "break") {
            // The break must exist before its frame and message lines are read. The message is the
            // rest of its line after "message ", which is 8 characters, so its spaces are kept.
            o.broke = Break{};
            words >> o.broke->invariant;
        } else if (key == "frame" && o.broke) words >> o.broke->frame;
        else if (key == "message" && o.broke) o.broke->message = line.substr(8);
    }
    // A result alone is not enough: a process can write it and still die on the way out, so the
    // exit status must be 0 too. This break replaces one read from the file, and its frame is 0
    // because the parent cannot know it.
    if (!o.finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string how = WIFSIGNALED(status) ? std::string("signal ") + strsignal(WTERMSIG(status))
                                              : "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        // The last line the game logged says where.
        std::string last, l;
        // spawn sends both standard output and standard error here, so the last line that is not
        // empty may come from either.
        std::ifstream logIn(log);
        while (std::getline(logIn, l))
            if (!l.empty()) last = l;
        o.broke = Break{"crash", "the game stopped (" + how + ")" + (last.empty() ? "" : ": " + last), 0};
    }
    return o;
}

// Runs f in a process of its own, its output in LOG; the process id.
template <class F>
pid_t spawn(const fs::path& log, F f) {
    // Output still in the stdio buffers would be copied into the child by fork and printed by both
    // processes, so it goes out first.
    std::fflush(nullptr);
    pid_t pid = fork();
    // The parent leaves here with the child's id, or with -1 if fork failed. Everything below runs
    // in the child, which does not return from this function.
    if (pid != 0) return pid;
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        // Descriptors 1 and 2 then both point at the log. The first one is no longer needed and is
        // closed. If the log cannot be opened, the output stays where the parent's goes.
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    f();
    std::fflush(nullptr);
    // Ends the child without running the destructors of the stack it copied from the parent. A
    // plain return would run the child's copy of ~WorkDir and delete the folder the parent and the
    // other children still use. It flushes nothing either, hence the fflush before it.
    _exit(0);
}

int waitFor(pid_t pid) {
    int status = 0;
    // A signal can cut waitpid short while the child still runs. Without another try the status
    // would stay 0, which reads as a normal exit.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

// Owns one temporary folder, from construction until it goes out of scope, with all that sessions
// and replays write into it. An empty path means the folder could not be made.
class WorkDir {
public:
    WorkDir() {
        std::string t = (fs::temp_directory_path() / "teller-rush-monkey-XXXXXX").string();
        // mkdtemp writes the unique ending over the X's in the string itself, so the path is taken
        // from it afterwards.
        if (mkdtemp(t.data())) path_ = t;
    }
    ~WorkDir() {
        std::error_code ec;
        // With no folder made there is nothing to remove. Errors go into ec, since a destructor
        // must not throw.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Plays step lists again, each in a process of its own and up to `jobs` at once: for
// each, what broke, and the steps up to the break.
struct Replayed {
    Outcome outcome;
    std::vector<Step> steps;
};
// Results come back in the order of the lists, whatever order the processes end in. Lists go out
// in groups of `jobs`, and a group is waited for as a whole: 5 lists with 2 jobs run as 0-1, 2-3
// and 4. `jobs` must be at least 1, or the outer loop would not move on.
std::vector<Replayed> replayApart(const WorkDir& work, uint64_t seed, const StartSave& save,
                                  const std::vector<std::vector<Step>>& lists, const Rules& rules, int jobs) {
    std::vector<Replayed> out(lists.size());
    auto file = [&](size_t i, const char* ext) { return work.path() / ("replay" + std::to_string(i) + ext); };
    for (size_t first = 0; first < lists.size(); first += size_t(jobs)) {
        std::vector<std::pair<pid_t, size_t>> running;
        for (size_t i = first; i < std::min(lists.size(), first + size_t(jobs)); ++i) {
            std::error_code ec;
            // The names repeat from call to call ("replay0.result" and so on). An old result left
            // here would be read as this replay's if the new process died before writing its own.
            // The log needs no removing, as spawn empties it.
            fs::remove(file(i, ".result"), ec);
            fs::remove(file(i, ".txt"), ec);
            // The child works on its own copy of this memory, so capturing by reference is enough,
            // and nothing it changes reaches the parent except through the two files.
            pid_t pid = spawn(file(i, ".log"), [&] {
                SessionResult r = replaySession(seed, save, lists[i], rules);
                std::ofstream(file(i, ".txt")) << scriptText(seed, save, r.steps, r.broke);
                writeResult(file(i, ".result"), r);
            });
            running.emplace_back(pid, i);
        }
        // Waits in list order. A later process that ends sooner just stays to be collected.
        for (auto [pid, i] : running) {
            out[i].outcome = readResult(file(i, ".result"), waitFor(pid), file(i, ".log"));
            if (auto read = readScript(readAll(file(i, ".txt")), "replay", nullptr)) out[i].steps = std::move(read->steps);
            else out[i].steps = lists[i];
        }
    }
    return out;
}

// Leaves steps out while the session still breaks the same check: halves, then
// quarters, down to single steps (the candidates of one size side by side).
std::vector<Step> shrink(const WorkDir& work, uint64_t seed, const StartSave& save, std::vector<Step> steps,
                         const std::string& invariant, const Rules& rules, int jobs, int budget, int* replays) {
    // The list is cut into `parts` chunks, and each candidate lacks one of them. With 8 steps, 2
    // parts try leaving out 4 steps at a time. If neither candidate breaks alike, 4 parts leave
    // out 2 and 8 parts leave out 1, and after that nothing smaller can be tried. What is held in
    // `steps` is replaced only by a candidate seen to break the same check.
    size_t parts = 2;
    while (steps.size() > 1 && *replays < budget) {
        // Rounded up, so the chunks cover the list: 5 steps in 2 parts give chunks of 3 and 2.
        const size_t chunk = (steps.size() + parts - 1) / parts;
        std::vector<std::vector<Step>> candidates;
        for (size_t start = 0; start < steps.size(); start += chunk) {
            std::vector<Step> c(steps.begin(), steps.begin() + long(start));
            c.insert(c.end(), steps.begin() + long(std::min(steps.size(), start + chunk)), steps.end());
            candidates.push_back(std::move(c));
        }
        bool smaller = false;
        // Stops at the first batch with a hit, since the rest were cut from a list now out of
        // date. The budget is looked at before a batch, not inside it: with 4 jobs, a batch begun
        // at 298 of 300 ends at 302.
        for (size_t first = 0; first < candidates.size() && !smaller && *replays < budget; first += size_t(jobs)) {
            std::vector<std::vector<Step>> batch(candidates.begin() + long(first),
                                                 candidates.begin() + long(std::min(candidates.size(), first + size_t(jobs))));
            *replays += int(batch.size());
            std::vector<Replayed> results = replayApart(work, seed, save, batch, rules, jobs);
            for (size_t i = 0; i < results.size() && !smaller; ++i) {
                const Replayed& r = results[i];
                // A candidate that breaks some other check does not count, or shrinking could
                // wander off to a different fault. Results are looked at in order, so the choice
                // among several hits does not hang on which process ended first.
                if (!r.outcome.broke || r.outcome.broke->invariant != invariant) continue;
                steps = r.steps.size() < batch[i].size() ? r.steps : batch[i];
                // One chunk is gone, so one part fewer keeps the chunk size about the same: 8
                // steps in 4 parts become 6 in 3, still 2 apiece. It does not go under 2, as a
                // single part would leave out everything.
                parts = std::max<size_t>(parts - 1, 2);
                smaller = true;
            }
        }
        if (!smaller) {
            // With as many parts as steps, single steps were just tried and none could go.
            if (parts >= steps.size()) break;
            parts = std::min(steps.size(), parts * 2);
        }
    }
    return steps;
}

std::string fileName(const std::string& s) {
    std::string out;
    // The cast matters: isalnum is undefined for a negative char. "a b/c" becomes "a-b-c", so a
    // name cannot add a folder to the path.
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-') ? c : '-';
    return out;
}

void summary(const Report& r, std::ostream& out) {
    out << "monkey: " << r.sessions << " sessions, " << r.events << " events, " << r.breaks.size() << " breaks\n";
    out << "states:";
    for (const std::string& s : r.states) out << " " << s;
    out << "\n";
    // Zero when runSessions gave up before it began, and dividing by it would print nonsense.
    if (r.seconds > 0) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "speed: %.0f events/s, %.0f frames/s over %.1f s; the game closed and started again %ld times\n",
                      double(r.events) / r.seconds, double(r.frames) / r.seconds, r.seconds, r.restarts);
        out << line;
    }
    out << std::flush;
}

}  // namespace

std::string usageText() {
    return "  --monkey SESSIONS  headless: a random player plays SESSIONS sessions (seeds from --seed on), every frame\n"
           "                     checked; the first break of each check is shrunk; non-zero on a break\n"
           "  --jobs N           with --monkey: sessions played side by side (default 1)\n"
           "  --record-failures DIR  with --monkey: write the shrunk sessions there as scripts\n"
           "  --allow CHECK,...  with --monkey: those checks do not break (to look past a fault already known)\n"
           "  --monkey-replay FILE|DIR  headless: play found scripts again with every frame checked\n";
}

// Works on a copy of the words, and args is replaced only on success, so after a failure the
// caller still has them all. Nothing returned with an empty *problem means the player was not
// asked for. With a text in it, the options were wrong.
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
        // args[0] is the program's own name and is never taken for an option.
        const bool ours =
            i > 0 && (a == "--monkey" || a == "--jobs" || a == "--record-failures" || a == "--monkey-replay" || a == "--allow");
        if (!ours) {
            // --seed is only looked at here. It and its value both stay in the list, the value
            // being pushed on the next turn of the loop.
            rest.push_back(a);
            if (i > 0 && a == "--seed" && i + 1 < args.size())
                if (auto s = count(args[i + 1], 0)) o.seed = uint64_t(*s);
            continue;
        }
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        // The next word is the value whatever it looks like: "--jobs --monkey" complains about the
        // number, and --monkey is not seen as an option.
        const std::string& v = args[++i];
        if (a == "--monkey") {
            auto n = count(v, 0);
            if (!n) return fail("--monkey needs a number of sessions, got \"" + v + "\"");
            o.sessions = *n;
            wanted = true;
        } else if (a == "--jobs") {
            auto n = count(v, 1);
            if (!n) return fail("--jobs needs a whole number from 1, got \"" + v + "\"");
            o.jobs = *n;
            other = true;
        } else if (a == "--allow") {
            std::istringstream names(v);
            std::string n;
            while (std::getline(names, n, ','))
                if (std::find(Invariants::names().begin(), Invariants::names().end(), n) == Invariants::names().end() &&
                    n != "crash")
                    return fail("--allow takes check names (" +
                                [] {
                                    std::string all;
                                    for (const std::string& k : Invariants::names()) all += (all.empty() ? "" : ", ") + k;
                                    return all;
                                }() +
                                "), not \"" + n + "\"");
                else o.rules.allowed.insert(n);
            other = true;
        } else if (a == "--record-failures") {
            o.recordFailures = v;
            other = true;
        } else {
            o.replay.push_back(v);
            wanted = true;
        }
    }
    // Options that only tune a run do not start one, so "--jobs 4" alone is an error. With none of
    // them the text is empty, which is no error.
    if (!wanted) return fail(other ? "--jobs, --allow and --record-failures go with --monkey" : "");
    if (std::find(rest.begin(), rest.end(), "--headless") == rest.end()) return fail("the random player needs --headless");
    for (const char* clash : {"--script", "--frames", "--record", "--autoplay"})
        if (std::find(rest.begin(), rest.end(), clash) != rest.end())
            return fail(std::string("the random player plays on its own: leave out ") + clash);
    args = std::move(rest);
    return o;
}

// Fills up to `jobs` places with processes, waits for whichever ends first, books its result and
// fills the place again. Shrinking comes after all sessions are done, so the two do not compete
// for the processor.
Report runSessions(const Options& options, std::ostream& out) {
    Report report;
    WorkDir work;
    if (work.path().empty()) {
        out << "monkey: no temporary folder to work in\n";
        report.breaks.push_back(Found{options.seed, 0, Break{"boot", "no temporary folder", 0}, {}, 0});
        return report;
    }
    const auto began = std::chrono::steady_clock::now();
    struct Running {
        int session;
        uint64_t seed;
    };
    std::map<pid_t, Running> running;
    int next = 0;
    auto files = [&](uint64_t seed, const char* ext) { return work.path() / (std::to_string(seed) + ext); };
    while (true) {
        // After a first break no new session starts, but those already running are still waited
        // for and counted.
        const bool stopping = options.stopAtFirstBreak && !report.breaks.empty();
        while (!stopping && int(running.size()) < options.jobs && next < options.sessions) {
            const uint64_t seed = options.seed + uint64_t(next);
            pid_t pid = spawn(files(seed, ".log"), [&] {
                // The script grows step by step, so that a session that crashes leaves what it did.
                std::ofstream script(files(seed, ".txt"));
                bool first = true;
                SessionResult r = playSession(seed, options.rules, [&](const Step& s) {
                    if (first) script << scriptText(seed, saveFor(seed), {}, std::nullopt);
                    first = false;
                    // Written piece by piece, the header comes once and then one step at a time.
                    // scriptText puts its "seed" line in front of any text, so everything through
                    // the first newline is cut off. The steps are therefore all marked "# step 1",
                    // which does no harm, as readScript ignores the number. The flush puts the
                    // step on disk before the next one can crash.
                    std::string t = scriptText(seed, StartSave(), {s}, std::nullopt);
                    script << t.substr(t.find('\n') + 1) << std::flush;
                });
                writeResult(files(seed, ".result"), r);
            });
            // next has not moved yet, so while other sessions run, the same seed is tried again
            // when one of them ends.
            if (pid < 0) {
                out << "monkey: cannot start a session process\n";
                break;
            }
            // The seed was taken before next goes up, and sessions count from 1: starting at seed
            // 7, session 1 plays seed 7 and session 3 plays seed 9.
            running[pid] = Running{++next, seed};
        }
        if (running.empty()) break;
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        // waitpid(-1) collects any child of this process, also one not started here.
        if (it == running.end()) continue;
        const Running r = it->second;
        running.erase(it);
        Outcome o = readResult(files(r.seed, ".result"), status, files(r.seed, ".log"));
        ++report.sessions;
        report.events += o.events;
        report.frames += o.frames;
        report.restarts += o.restarts;
        report.states.insert(o.states.begin(), o.states.end());
        if (o.broke) {
            out << "break: " << o.broke->invariant << ": " << o.broke->message << " (seed " << r.seed << ", frame "
                << o.broke->frame << ")\n"
                << std::flush;
            report.breaks.push_back(Found{r.seed, r.session, *o.broke, {}, 0});
            // The session's script is kept for shrinking; the rest goes.
            std::error_code ec;
            // Must come before the removal below, which deletes the ".txt" under its old name. The
            // ".keep" file stays until the WorkDir goes.
            fs::rename(files(r.seed, ".txt"), files(r.seed, ".keep"), ec);
        }
        std::error_code ec;
        for (const char* ext : {".txt", ".result", ".log"}) fs::remove(files(r.seed, ext), ec);
    }
    // Taken before shrinking, so the speed printed is that of the sessions alone.
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // Side by side, sessions end in any order. Sorting makes "the first break of each check" the
    // one from the lowest session, not the one that happened to end first.
    std::sort(report.breaks.begin(), report.breaks.end(), [](const Found& a, const Found& b) { return a.session < b.session; });

    // The first break of each check, shrunk and written.
    if (options.shrink && !options.recordFailures.empty()) {
        std::error_code ec;
        fs::create_directories(options.recordFailures, ec);
        std::set<std::string> done;
        for (Found& f : report.breaks) {
            // insert says whether the name was new. Later breaks of the same check stay in the
            // report with no script.
            if (!done.insert(f.broke.invariant).second) continue;
            auto read = readScript(readAll(files(f.seed, ".keep")), "session", nullptr);
            if (!read) continue;
            int replays = 0;
            std::vector<Step> steps = shrink(work, f.seed, read->save, read->steps, f.broke.invariant, options.rules,
                                             options.jobs, options.shrinkReplays, &replays);
            // One more replay of the shrunk list, for the message and frame that belong to it
            // rather than to the long session. If it does not break alike this time, the steps as
            // first recorded are written instead.
            Replayed last = std::move(replayApart(work, f.seed, read->save, {steps}, options.rules, 1).front());
            const bool again = last.outcome.broke && last.outcome.broke->invariant == f.broke.invariant;
            const Break& shown = again ? *last.outcome.broke : f.broke;
            f.script = options.recordFailures / ("monkey-" + std::to_string(f.seed) + "-" + fileName(f.broke.invariant) + ".txt");
            f.steps = steps.size();
            std::ofstream(f.script) << scriptText(f.seed, read->save, again ? steps : read->steps, shown);
            out << "shrunk: " << f.broke.invariant << " (seed " << f.seed << "): " << read->steps.size() << " steps to "
                << (again ? steps.size() : read->steps.size()) << " in " << replays << " replays"
                << (again ? "" : " (the shrunk one did not break again: kept whole)") << ", " << f.script.string() << "\n"
                << std::flush;
        }
    }
    return report;
}

// Folders are opened one level deep and only their ".txt" files taken. A path that is not a folder
// is taken as it is, and if it cannot be read that counts as a "script" break, so a mistyped name
// does not pass as success.
Report replayScripts(const Options& options, std::ostream& out) {
    Report report;
    WorkDir work;
    const auto began = std::chrono::steady_clock::now();
    std::vector<fs::path> scripts;
    for (const fs::path& p : options.replay) {
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            std::vector<fs::path> inDir;
            for (const auto& e : fs::directory_iterator(p, ec))
                if (e.path().extension() == ".txt") inDir.push_back(e.path());
            // A folder is listed in no fixed order. Sorting keeps the output the same from run to
            // run.
            std::sort(inDir.begin(), inDir.end());
            scripts.insert(scripts.end(), inDir.begin(), inDir.end());
        } else {
            scripts.push_back(p);
        }
    }
    for (const fs::path& p : scripts) {
        std::string error;
        std::ifstream probe(p);
        // readAll gives "" for a file that is not there, and readScript accepts that as a script
        // without steps. The probe tells the two apart, and error then stays empty, which picks
        // the "cannot be read" text below.
        auto read = probe ? readScript(readAll(p), p.string(), &error) : std::nullopt;
        ++report.sessions;
        if (!read) {
            Break b{"script", error.empty() ? p.string() + ": cannot be read" : error, 0};
            out << "replay " << p.string() << ": " << b.message << "\n";
            report.breaks.push_back(Found{0, report.sessions, b, p, 0});
            continue;
        }
        Replayed r = std::move(replayApart(work, read->seed, read->save, {read->steps}, options.rules, 1).front());
        report.events += r.outcome.events;
        report.frames += r.outcome.frames;
        report.states.insert(r.outcome.states.begin(), r.outcome.states.end());
        if (r.outcome.broke) {
            out << "replay " << p.string() << ": break: " << r.outcome.broke->invariant << ": " << r.outcome.broke->message
                << " (frame " << r.outcome.broke->frame << ")\n";
            report.breaks.push_back(Found{read->seed, report.sessions, *r.outcome.broke, p, read->steps.size()});
        } else {
            out << "replay " << p.string() << ": no break in " << r.outcome.frames << " frames\n";
        }
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return report;
}

int run(const Options& options, std::ostream& out) {
    // If both --monkey and --monkey-replay were given, the scripts are replayed and no random
    // session runs.
    Report r = options.replay.empty() ? runSessions(options, out) : replayScripts(options, out);
    summary(r, out);
    return r.breaks.empty() ? 0 : 1;
}

}  // namespace app::monkey

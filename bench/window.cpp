// The desktop window under a virtual X display, beside a bare SDL2 window built with
// it (bench/floor/bare_window.cpp), in the same run and interleaved so that load on
// the machine falls on all alike. For each program, over several runs:
//   start      spawn → first frame presented (the program writes to TR_FIRST_FRAME_FD)
//   memory     peak resident memory (VmHWM) after the idle stretch
//   idle CPU   CPU time (user + system) over the idle stretch on the first screen,
//              from 2 s after the first frame, as a share of one core; for a program
//              drawing at 60 frames a second also as milliseconds a frame
// The floor is the bare window on the renderer the game chose (the line it logs says
// which): SDL's software renderer drawing straight into the window's pixels where GL
// would be a software rasteriser, as under Xvfb. The bare window on SDL's own choice
// (GL) is shown beside it for context.
// The game runs on its still title screen (a first start: the consent screen over the
// main menu), from a warm and from an empty raster cache, and with a looping attention
// animation on the play button (a copy of the content with an ActionManager added),
// which redraws at 60 frames a second like the floor. For that one the consent is
// answered beforehand (a headless run taps Accept in its data folder), so that the
// main menu and its moving button are what the window shows.
// Goals, as ratios to the floor of the same run: start <= 1.3x warm and <= 2x from an
// empty cache; peak memory <= 2x; the animated screen's CPU <= 1.5x the floor's (both
// draw 60 frames a second); the still screen about 0 % (< 1 % of a core).
// The game keeps rasterised art in its cache folder (here one of the run's own), so its
// runs start warm after one unmeasured run; "cold cache" empties the folder before each run.
// Every program runs with SDL's dummy sound driver, so that no sound server is measured.
//   TR_WINDOW_RUNS (default 5) runs of TR_WINDOW_IDLE_SECONDS (default 10) each;
//   TR_WINDOW_BEFORE another teller-rush binary (an older build) measured beside this one,
//   with TR_WINDOW_BEFORE_CONTENT the content it was built with.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& log, int keepFd) {
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const auto& x : extraEnv) replaced = replaced || s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced) envs.push_back(s);
    }
    envs.insert(envs.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&io, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    (void)keepFd;  // inherited: pipes here are made without O_CLOEXEC on the write end only
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    return rc == 0 ? pid : -1;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// user + system CPU seconds of a live process.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double peakMegabytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

struct Sample {
    double startMs = -1, peakMb = -1, idleCpuPercent = -1;
};

// One run: start the program, wait for its first frame, let it idle, read its figures.
Sample runOnce(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& display,
               const std::string& log, int idleSeconds) {
    Sample s;
    int fds[2];
    if (pipe(fds) != 0) return s;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    auto t0 = Clock::now();
    std::vector<std::string> vars = env;
    vars.push_back("DISPLAY=" + display);
    vars.push_back("TR_FIRST_FRAME_FD=" + std::to_string(fds[1]));
    pid_t pid = spawn(args, vars, log, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return s;
    }
    pollfd p{fds[0], POLLIN, 0};
    int ready = poll(&p, 1, 20000);
    auto t1 = Clock::now();
    char buf[8];
    if (ready == 1 && read(fds[0], buf, sizeof buf) > 0) {
        s.startMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        std::this_thread::sleep_until(t1 + std::chrono::seconds(2));
        double before = cpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        double after = cpuSeconds(pid);
        if (before >= 0 && after >= 0) s.idleCpuPercent = (after - before) / idleSeconds * 100.0;
        s.peakMb = peakMegabytes(pid);
    }
    close(fds[0]);
    stop(pid);
    return s;
}

struct Spread {
    double min = 0, median = 0, max = 0;
    bool ok = false;
};

Spread spread(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    s.ok = true;
    return s;
}

// A virtual display of our own, on a number no other display here uses (other
// builders on the machine start theirs too); ready once its socket is there.
pid_t startXvfb(std::string* display) {
    for (int tries = 0, n = 100 + int(getpid() % 400); tries < 20; ++tries, ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (access(lock.c_str(), F_OK) == 0 || access(socket.c_str(), F_OK) == 0) continue;
        pid_t pid = spawn({"/usr/bin/Xvfb", ":" + std::to_string(n), "-screen", "0", "1600x900x24", "-nolisten", "tcp"}, {},
                          "/dev/null", -1);
        if (pid < 0) return -1;
        for (int i = 0; i < 200; ++i) {
            if (access(socket.c_str(), F_OK) == 0) {
                *display = ":" + std::to_string(n);
                return pid;
            }
            if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // lost a race for the number
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop(pid);
    }
    return -1;
}

// The shipped content with a looping scale attention animation on the play button.
bool makeAnimatedContent(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const auto& entry : fs::directory_iterator(from, ec))
        if (entry.path().filename() != "scene") fs::create_directory_symlink(entry.path(), to / entry.path().filename(), ec);
    fs::copy(from / "scene", to / "scene", fs::copy_options::recursive, ec);
    if (ec) return false;
    std::ifstream in(from / "scene" / "screens" / "main_menu.json");
    nlohmann::json menu = nlohmann::json::parse(in, nullptr, false, true);
    if (menu.is_discarded()) return false;
    bool added = false;
    for (auto& child : menu["children"])
        if (child.value("name", "") == "PlayButton") {
            child["components"].push_back({{"type", "ActionManager"}, {"actionType", "SCALE"}});
            added = true;
        }
    std::ofstream out(to / "scene" / "screens" / "main_menu.json");
    out << menu.dump(2);
    return added && bool(out);
}

// Answers the consent screen in `dataDir` (a headless run of `program` tapping Accept),
// so that the window starts on the main menu itself.
bool answerConsent(const std::string& program, const fs::path& content, const fs::path& dataDir, const fs::path& work) {
    const fs::path script = work / "accept.txt";
    std::ofstream(script) << "tap Consent/Panel/AcceptButton\nwait 0.5\n";
    pid_t pid =
        spawn({program, "--headless", "--content", content.string(), "--data-dir", dataDir.string(), "--script", script.string()},
              {"SDL_AUDIODRIVER=dummy"}, (work / "log.txt").string(), -1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string firstLineWith(const std::string& file, const std::string& word) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.find(word) != std::string::npos) return line;
    return "";
}

}  // namespace

int main() {
    const fs::path bin = TR_BINARY_DIR, content = TR_CONTENT_DIR;
    const std::string game = (bin / "teller-rush").string(), bare = (bin / "bare_window").string();
    const char* beforeEnv = std::getenv("TR_WINDOW_BEFORE");
    const std::string before = beforeEnv ? beforeEnv : "";
    const char* beforeContentEnv = std::getenv("TR_WINDOW_BEFORE_CONTENT");
    const fs::path beforeContent = beforeContentEnv && *beforeContentEnv ? fs::path(beforeContentEnv) : content;
    for (const auto& p : {game, bare})
        if (access(p.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "bench_window: no %s (make build first)\n", p.c_str());
            return 1;
        }
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        std::fprintf(stderr, "bench_window: no Xvfb (tools/setup installs it)\n");
        return 1;
    }
    const int runs = envInt("TR_WINDOW_RUNS", 5), idle = envInt("TR_WINDOW_IDLE_SECONDS", 10);
    char tmpl[] = "/tmp/tr-bench-window-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path work = tmpl;
    if (!makeAnimatedContent(content, work / "animated") ||
        (!before.empty() && !makeAnimatedContent(beforeContent, work / "animated-before"))) {
        std::fprintf(stderr, "bench_window: cannot add an attention animation to the main menu\n");
        return 1;
    }
    if (!answerConsent(game, work / "animated", work / "data2", work) ||
        (!before.empty() && !answerConsent(before, work / "animated-before", work / "data4", work))) {
        std::fprintf(stderr, "bench_window: cannot answer the consent screen for the animated runs (see %s)\n",
                     (work / "log.txt").c_str());
        return 1;
    }
    std::string display;
    pid_t xvfb = startXvfb(&display);
    if (xvfb < 0) {
        std::fprintf(stderr, "bench_window: Xvfb did not start\n");
        return 1;
    }

    struct Program {
        std::string name;
        std::vector<std::string> args;
        std::string cache;  // its cache folder
        bool cold = false;  // emptied before each run
        std::vector<Sample> samples;
    };
    auto cache = [&](int n) { return (work / ("cache" + std::to_string(n))).string(); };
    std::vector<Program> programs = {
        {"bare SDL2, software", {bare, content.string(), "software"}, cache(0), false, {}},
        {"bare SDL2, GL", {bare, content.string(), "default"}, cache(7), false, {}},
        {"game, still title", {game, "--data-dir", (work / "data1").string()}, cache(1), false, {}},
        {"game, cold cache", {game, "--data-dir", (work / "data5").string()}, cache(5), true, {}},
        {"game, attention anim",
         {game, "--content", (work / "animated").string(), "--data-dir", (work / "data2").string()},
         cache(2),
         false,
         {}},
    };
    if (!before.empty()) {
        programs.push_back({"before, still title",
                            {before, "--content", beforeContent.string(), "--data-dir", (work / "data3").string()},
                            cache(3),
                            false,
                            {}});
        programs.push_back({"before, cold cache",
                            {before, "--content", beforeContent.string(), "--data-dir", (work / "data6").string()},
                            cache(6),
                            true,
                            {}});
        programs.push_back({"before, attention anim",
                            {before, "--content", (work / "animated-before").string(), "--data-dir", (work / "data4").string()},
                            cache(4),
                            false,
                            {}});
    }
    const std::string log = (work / "log.txt").string();
    std::printf("window benchmark on %s: %d runs each, %d s idle, interleaved (the machine may be loaded)\n", display.c_str(),
                runs, idle);
    // One unmeasured run fills the warm programs' caches, so that every measured run is warm.
    for (auto& p : programs)
        if (!p.cold && p.args[0] != bare)
            runOnce(p.args, {"XDG_CACHE_HOME=" + p.cache, "SDL_AUDIODRIVER=dummy"}, display, log, 0);
    for (int r = 0; r < runs; ++r)
        for (auto& p : programs) {
            std::error_code ec;
            if (p.cold) fs::remove_all(p.cache, ec);
            p.samples.push_back(runOnce(p.args, {"XDG_CACHE_HOME=" + p.cache, "SDL_AUDIODRIVER=dummy"}, display, log, idle));
        }
    stop(xvfb);

    std::string choice = firstLineWith(log, "renderer");
    if (!choice.empty()) std::printf("the game says: %s\n", choice.c_str());
    struct Measure {
        const char* name;
        const char* unit;
        double Sample::*field;
    };
    const Measure measures[] = {{"start -> first frame", "ms", &Sample::startMs},
                                {"peak memory", "MB", &Sample::peakMb},
                                {"idle CPU", "% core", &Sample::idleCpuPercent}};
    int status = 0;
    std::map<std::pair<std::string, std::string>, double> medians, ratios;
    std::printf("%-22s %-24s %9s %9s %9s %9s\n", "measure", "program", "min", "median", "max", "x floor");
    for (const auto& m : measures) {
        std::vector<double> floorValues;
        for (const auto& s : programs[0].samples) floorValues.push_back(s.*m.field);
        Spread floor = spread(floorValues);
        for (const auto& p : programs) {
            std::vector<double> values;
            for (const auto& s : p.samples) values.push_back(s.*m.field);
            Spread v = spread(values);
            if (!v.ok) {
                std::printf("%-22s %-24s %9s  (no figure: see %s)\n", m.name, p.name.c_str(), "-", log.c_str());
                status = 1;
                continue;
            }
            char ratio[32] = "-";
            medians[{m.name, p.name}] = v.median;
            if (floor.ok && floor.median > 0) {
                std::snprintf(ratio, sizeof ratio, "%.2f", v.median / floor.median);
                ratios[{m.name, p.name}] = v.median / floor.median;
            }
            int got = int(values.size() - size_t(std::count_if(values.begin(), values.end(), [](double x) { return x < 0; })));
            std::printf("%-22s %-24s %9.2f %9.2f %9.2f %9s  %s%s\n", m.name, p.name.c_str(), v.min, v.median, v.max, ratio,
                        m.unit,
                        got < runs ? (" (" + std::to_string(got) + " of " + std::to_string(runs) + " runs)").c_str() : "");
        }
    }
    // CPU a frame of the programs that draw 60 frames a second.
    for (const char* name : {"bare SDL2, software", "bare SDL2, GL", "game, attention anim", "before, attention anim"})
        if (auto it = medians.find({"idle CPU", name}); it != medians.end())
            std::printf("%-22s %-24s %9.2f ms a frame at 60 fps\n", "CPU a frame", name, it->second * 10.0 / 60.0);
    struct Goal {
        const char* measure;
        const char* program;
        double most;
    };
    std::printf("goals (x the software floor of this run):\n");
    for (const Goal& g :
         {Goal{"start -> first frame", "game, still title", 1.3}, Goal{"start -> first frame", "game, cold cache", 2.0},
          Goal{"peak memory", "game, still title", 2.0}, Goal{"idle CPU", "game, attention anim", 1.5}}) {
        auto it = ratios.find({g.measure, g.program});
        if (it == ratios.end()) continue;
        std::printf("  %-22s %-24s %6.2fx  goal <= %.1fx  %s\n", g.measure, g.program, it->second, g.most,
                    it->second <= g.most ? "met" : "NOT MET");
    }
    if (auto it = medians.find({"idle CPU", "game, still title"}); it != medians.end())
        std::printf("  %-22s %-24s %6.2f %%  goal < 1 %%    %s\n", "idle CPU", "game, still title", it->second,
                    it->second < 1.0 ? "met" : "NOT MET");
    if (status == 0 && std::getenv("TR_WINDOW_KEEP") == nullptr) fs::remove_all(work);
    else std::printf("the programs' output: %s\n", log.c_str());
    return status;
}

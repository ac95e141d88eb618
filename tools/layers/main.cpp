// tr-layers ROOT: checks that the includes of the source tree at ROOT run one way.
//   - An engine folder includes only its own layer and the layers below it; so does a game folder,
//     among the game's layers (the engine lies below them all).
//   - Folders of one layer may include one another, but never in a circle.
//   - Engine code includes nothing outside engine/.
//   - Game code never includes a back end; only app/ (and tests, tools, benches, fuzz targets) may.
//   - Screens reach a playing mode only through the PlayingScreen interface in core/, never by its header.
// Every problem is printed as "file:line: include "x": why"; the exit status is 1 when
// there is one, 2 when ROOT has no engine/ to check.
#include <array>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom first. A folder missing here is reported, so a new one gets a place on purpose.
const std::map<std::string, int>& layers() {
    static const std::map<std::string, int> table = {
        {"base", 0},  {"time", 1},  {"reflect", 2}, {"scene", 3},   {"ui", 4},     {"anim", 4},
        {"audio", 4}, {"tween", 4}, {"content", 4}, {"storage", 4}, {"device", 4}, {"backend", 5},
    };
    return table;
}

// The game's folders, bottom first, as the engine's. The pieces several modes share sit
// below the modes, so that no mode reaches another through them.
const std::map<std::string, int>& gameLayers() {
    static const std::map<std::string, int> table = {
        {"presentation", 0}, {"progress", 0}, {"services", 0}, {"core", 1}, {"props", 2},
        {"bank", 3},         {"atm", 3},      {"desk", 3},     {"shop", 3}, {"screens", 4},
    };
    return table;
}
const std::set<std::string> kModes = {"bank", "atm", "desk", "shop"};

// Includes that break the rules today and are known, each by the file and the header it
// names. Delete an entry once its include is gone (the check says when one no longer
// matches anything). Add none.
struct Allowed {
    std::string_view file, include;
};
constexpr std::array<Allowed, 0> kAllowed{};

// Folders at the top that may reach everything, back ends included.
const std::set<std::string> kTopFolders = {"app", "tests", "tools", "bench", "fuzz", "build"};

struct Include {
    fs::path file;  // relative to the root
    int line;
    std::string text;
};

struct Problem {
    Include at;
    std::string why;
};

std::string str(const fs::path& p) { return p.generic_string(); }

// The first folder under engine/ of a path relative to the root, or nothing.
std::optional<std::string> engineFolder(const fs::path& rel) {
    auto it = rel.begin();
    if (it == rel.end() || *it != "engine") return std::nullopt;
    if (++it == rel.end()) return std::nullopt;
    auto next = it;
    if (++next == rel.end()) return std::string();  // a file directly in engine/
    return it->string();
}

std::vector<Include> includesOf(const fs::path& root, const fs::path& rel) {
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    std::ifstream in(root / rel);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::smatch m;
        if (std::regex_search(line, m, quoted)) out.push_back({rel, n, m[1].str()});
    }
    return out;
}

// Where a quoted include lands, relative to the root: beside the including file first,
// then from the root, as the compiler looks. Nothing when it names no file in the tree.
std::optional<fs::path> resolve(const fs::path& root, const Include& inc) {
    fs::path beside = (inc.file.parent_path() / inc.text).lexically_normal();
    if (fs::exists(root / beside)) return beside;
    fs::path fromRoot = fs::path(inc.text).lexically_normal();
    if (fs::exists(root / fromRoot)) return fromRoot;
    return std::nullopt;
}

// The first folder of a path relative to the root when it is a game folder with a layer
// or a folder that ought to have one (any other than the engine's and the top ones).
std::optional<std::string> gameFolder(const fs::path& rel) {
    auto it = rel.begin();
    if (it == rel.end()) return std::nullopt;
    std::string top = it->string();
    if (++it == rel.end()) return std::nullopt;  // a file at the root
    if (top == "engine" || kTopFolders.count(top) || top == "content" || top == "docs" || top == "cmake") return std::nullopt;
    return top;
}

// Circles of includes between folders, each as its folders in order (the first repeated at the end).
std::vector<std::vector<std::string>> circles(const std::map<std::string, std::set<std::string>>& edges) {
    std::vector<std::vector<std::string>> found;
    std::set<std::string> done;
    std::vector<std::string> path;
    std::set<std::string> onPath;
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        path.push_back(f);
        onPath.insert(f);
        auto it = edges.find(f);
        if (it != edges.end())
            for (const auto& to : it->second) {
                if (onPath.count(to)) {
                    std::vector<std::string> circle(std::find(path.begin(), path.end(), to), path.end());
                    circle.push_back(to);
                    found.push_back(circle);
                } else if (!done.count(to)) {
                    visit(to);
                }
            }
        onPath.erase(f);
        path.pop_back();
        done.insert(f);
    };
    for (const auto& [f, to] : edges)
        if (!done.count(f)) visit(f);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tr-layers ROOT\n";
        return 2;
    }
    fs::path root = argv[1];
    std::error_code ec;
    if (!fs::is_directory(root / "engine", ec)) {
        std::cerr << "tr-layers: " << str(root) << " has no engine/ folder\n";
        return 2;
    }

    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        fs::path rel = fs::relative(it->path(), root);
        if (it->is_directory() && (rel == "build" || rel.filename().string().starts_with("."))) {
            it.disable_recursion_pending();
            continue;
        }
        auto ext = it->path().extension();
        if (it->is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(rel);
    }
    std::sort(files.begin(), files.end());

    std::vector<Problem> problems;
    std::map<std::string, std::set<std::string>> edges;
    std::map<std::pair<std::string, std::string>, Include> firstEdge;
    std::set<std::string> unplaced;
    std::map<std::string, std::set<std::string>> gameEdges;
    std::map<std::pair<std::string, std::string>, Include> firstGameEdge;
    std::set<std::string> unplacedGame;
    std::set<std::ptrdiff_t> used;  // entries of kAllowed that still match an include

    for (const auto& file : files) {
        auto from = engineFolder(file);
        std::string top = file.begin()->string();
        if (auto g = gameFolder(file); g && !gameLayers().count(*g)) unplacedGame.insert(*g);
        for (const auto& inc : includesOf(root, file)) {
            auto target = resolve(root, inc);
            if (from) {
                if (!layers().count(*from)) {
                    unplaced.insert(*from);
                    continue;
                }
                auto to = target ? engineFolder(*target) : std::nullopt;
                if (!to) {
                    if (target) problems.push_back({inc, "engine code includes " + str(*target) + ", outside engine/"});
                    continue;  // not in the tree: the build reports it
                }
                if (to->empty() || *to == *from) continue;
                if (!layers().count(*to)) {
                    unplaced.insert(*to);
                    continue;
                }
                int a = layers().at(*from), b = layers().at(*to);
                if (b > a) {
                    problems.push_back({inc, "engine/" + *from + " (layer " + std::to_string(a) + ") includes engine/" + *to +
                                                 " (layer " + std::to_string(b) + "), which lies above it"});
                } else if (b == a) {
                    edges[*from].insert(*to);
                    firstEdge.emplace(std::make_pair(*from, *to), inc);
                }
            } else if (!kTopFolders.count(top) && target) {
                auto to = engineFolder(*target);
                if (to && *to == "backend")
                    problems.push_back({inc, "game code includes the back end " + str(*target) +
                                                 "; the scene or the runtime offers the hook it needs"});
                auto gfrom = gameFolder(file);
                auto gto = gameFolder(*target);
                if (!gfrom || !gto || *gfrom == *gto) continue;
                if (!gameLayers().count(*gfrom) || !gameLayers().count(*gto)) continue;  // reported below
                auto allowed = std::find_if(std::begin(kAllowed), std::end(kAllowed),
                                            [&](const Allowed& a) { return a.file == str(file) && a.include == str(*target); });
                int a = gameLayers().at(*gfrom), b = gameLayers().at(*gto);
                std::string why;
                if (b > a)
                    why = *gfrom + "/ (game layer " + std::to_string(a) + ") includes " + *gto + "/ (game layer " +
                          std::to_string(b) + "), which lies above it";
                else if (*gfrom == "screens" && kModes.count(*gto))
                    why = "a screen includes the playing mode " + str(*target) +
                          "; screens reach a mode through the PlayingScreen interface in core/";
                if (!why.empty()) {
                    if (allowed != std::end(kAllowed)) used.insert(allowed - std::begin(kAllowed));
                    else problems.push_back({inc, why});
                } else if (b == a) {
                    gameEdges[*gfrom].insert(*gto);
                    firstGameEdge.emplace(std::make_pair(*gfrom, *gto), inc);
                }
            }
        }
    }

    for (const auto& p : problems)
        std::cout << str(p.at.file) << ":" << p.at.line << ": include \"" << p.at.text << "\": " << p.why << "\n";
    for (const auto& f : unplaced)
        std::cout << "engine/" << f << ": a folder with no layer; give it one in tools/layers/main.cpp\n";
    auto found = circles(edges);
    for (const auto& c : found) {
        std::string text;
        for (const auto& f : c) text += (text.empty() ? "engine/" : " -> engine/") + f;
        std::cout << "a circle of includes between engine folders: " << text << "\n";
        // One include of each step, so the reader knows where to cut it.
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const Include& inc = firstEdge.at({c[i], c[i + 1]});
            std::cout << "  " << str(inc.file) << ":" << inc.line << ": include \"" << inc.text << "\"\n";
        }
    }

    for (const auto& f : unplacedGame) std::cout << f << "/: a game folder with no layer; give it one in tools/layers/main.cpp\n";
    auto foundGame = circles(gameEdges);
    for (const auto& c : foundGame) {
        std::string text;
        for (const auto& f : c) text += (text.empty() ? "" : " -> ") + f + "/";
        std::cout << "a circle of includes between game folders: " << text << "\n";
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const Include& inc = firstGameEdge.at({c[i], c[i + 1]});
            std::cout << "  " << str(inc.file) << ":" << inc.line << ": include \"" << inc.text << "\"\n";
        }
    }
    size_t stale = 0;
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(std::size(kAllowed)); ++i)
        if (!used.count(i)) {
            ++stale;
            std::cout << kAllowed[i].file << ": no longer includes \"" << kAllowed[i].include
                      << "\"; delete its entry from the known includes in tools/layers/main.cpp\n";
        }

    bool bad =
        !problems.empty() || !unplaced.empty() || !found.empty() || !unplacedGame.empty() || !foundGame.empty() || stale > 0;
    if (!bad)
        std::cout << "tr-layers: " << files.size() << " files, includes run one way"
                  << (kAllowed.empty() ? std::string() : " (" + std::to_string(kAllowed.size()) + " known includes still to go)")
                  << "\n";
    return bad ? 1 : 0;
}

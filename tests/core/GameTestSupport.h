#pragma once
// Shared set-up for the game-core and progress tests: a fresh run (empty store, no
// tables, zero stars), temporary folders and a content folder of one's own.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Resources.h"
#include "engine/storage/Storage.h"
#include "progress/GameStats.h"
#include "tests/core/SessionAccess.h"

namespace game_test {

namespace fs = std::filesystem;

// A scene of the game manager alone, with its stats beside it.
inline constexpr const char* kManagerScene = R"({
    "name": "Main",
    "objects": [
      { "name": "GameManager", "tag": "GameManager",
        "components": [ { "type": "GameManager", "initialState": "MainMenu", "isPaused": false },
                        { "type": "GameStats" } ] } ] })";

// What a new launch starts with, before and after each test.
class FreshRun {
public:
    FreshRun() { reset(); }
    ~FreshRun() { reset(); }
    FreshRun(const FreshRun&) = delete;
    FreshRun& operator=(const FreshRun&) = delete;

private:
    static void reset() { engine::Storage::useMemory(); }
};

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tr-game-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

    void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name, std::ios::binary) << text; }

private:
    fs::path path_;
};

// Resources come from dir while alive.
class ContentDir {
public:
    explicit ContentDir(const fs::path& dir) : old_(engine::Resources::contentDir()) { engine::Resources::setContentDir(dir); }
    ~ContentDir() { engine::Resources::setContentDir(old_); }
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

private:
    fs::path old_;
};

}  // namespace game_test

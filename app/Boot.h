#pragma once
// Start-up shared by every front end: where content comes from, the save store, the
// random seed, the mixer of a headless run, the scene and the engine systems.
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/BootOptions.h"
#include "engine/backend/Runtime.h"

namespace app {

// The game ready for its first frame, or nothing with the reason in *error (a missing
// or broken scene file names the file, object and field). A save file that cannot be
// used is reported in one line and the game runs on memory.
//
// A caller that plays many sessions in one go (the random player) can keep the save in
// memory whatever the options say, and fill it before the scene first reads it.
struct SaveSetup {
    bool inMemory = false;
    std::function<void()> fill;  // runs with the session's store in force
};
std::unique_ptr<engine::Runtime> bootWithSave(const engine::BootOptions& options, std::string* error, const SaveSetup& save);
std::unique_ptr<engine::Runtime> boot(const engine::BootOptions& options, std::string* error);

}  // namespace app

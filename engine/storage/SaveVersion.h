#pragma once
// The version of the program that last wrote the save, kept under one key. A save from a
// newer program may hold what this one does not understand: it is opened read-only (the
// session plays on a copy in memory and the file is left as it was), never downgraded.
#include <memory>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace engine {

inline constexpr const char* kSaveVersionKey = "GameVersion";

enum class SaveAge { Missing, Older, Same, Newer, Unreadable };

// How the version stored compares with the running one: dotted whole numbers, anything
// from a "+" or "-" on (the commit of a build) ignored. Unreadable when the stored text is
// not a version at all (a damaged key, or a scheme this program does not know).
SaveAge saveAge(const StoredValue& stored, const std::string& running);

// Reads the key of the store in force at start: an older or missing version is brought
// to the running one; a newer or unreadable one puts a read-only view of the store in
// force and says so in one line. True when the save is written to as usual.
bool checkSaveVersion(const std::string& running);

// The view: reads see the store beneath and this session's writes, which are kept in
// memory only.
std::unique_ptr<KeyValueStore> readOnlyView(std::unique_ptr<KeyValueStore> store);

}  // namespace engine

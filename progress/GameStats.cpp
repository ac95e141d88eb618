#include "progress/GameStats.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/base/Log.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Base64.h"
#include "engine/storage/Storage.h"
#include "progress/ContentRules.h"
#include "progress/TableValues.h"

TR_REFLECT(GameStats, engine::Component) {
    t.field("levelNumber", &GameStats::levelNumber);
    t.field("levelNumberTwo", &GameStats::levelNumberTwo);
    t.field("categoryNumber", &GameStats::categoryNumber);
    t.field("totalStars", &GameStats::totalStars);
    t.field("cash", &GameStats::cash);
    t.field("lollipop", &GameStats::lollipop);
    t.field("candies", &GameStats::candies);
    t.field("isSoundOn", &GameStats::isSoundOn);
    t.field("isMusicOn", &GameStats::isMusicOn);
}

namespace {

constexpr const char* kLevelStarsKey = "LevelStars";

engine::KeyValueStore& store() { return engine::Storage::get(); }

struct Range {
    int lowest;
    int highest;
};

// Progress can stand one past a family's last level, once that level is done.
constexpr Range kAtmProgress{0, tables::kFirstBankLevel};
constexpr Range kBankProgress{tables::kFirstBankLevel, tables::kLevelCount};
constexpr Range kCategories{1, 2};
constexpr Range kCounts{0, GameStats::kMostOfACount};
constexpr Range kPercent{0, 100};
constexpr Range kTotalStars{0, GameStats::kMaxStars* GameStats::kLevelStarSlots};

// A stored text as a log line can show it: short, and without control bytes.
std::string quoted(const std::string& text) {
    constexpr size_t kShown = 40;
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    out += "\"";
    if (text.size() > kShown) out += " (" + std::to_string(text.size()) + " bytes, cut)";
    return out;
}

int64_t clamp(int64_t v, Range r) { return v < r.lowest ? r.lowest : v > r.highest ? r.highest : v; }

// The value to play with for what `found` holds under key. A value outside its
// range, or one that is not a whole number, is logged once here with what was
// found; the store keeps it until the game next saves the key.
int checkedInt(const char* key, const engine::StoredValue& found, int defaultValue, Range range) {
    using Kind = engine::StoredValue::Kind;
    const std::string where = std::string("Saved \"") + key + "\" holds ";
    int64_t value = defaultValue;
    std::string problem;
    bool usedDefault = false;
    switch (found.kind) {
        case Kind::Missing:
        case Kind::Unreadable:  // the store has said why
            return defaultValue;
        case Kind::Integer:
            value = found.integer;
            if (value < range.lowest || value > range.highest)
                problem =
                    std::to_string(value) + ", outside " + std::to_string(range.lowest) + " to " + std::to_string(range.highest);
            break;
        case Kind::Text: {
            // A number written as text is still that number.
            const char* first = found.text.data();
            const char* last = first + found.text.size();
            auto [end, ec] = std::from_chars(first, last, value);
            if (end != last || first == last) {
                value = defaultValue;
                usedDefault = true;
            } else if (ec == std::errc::result_out_of_range) value = *first == '-' ? INT64_MIN : INT64_MAX;
            problem = "the text " + quoted(found.text) + " instead of a number";
            break;
        }
        case Kind::Other:
            problem = found.text + " instead of a whole number";
            usedDefault = true;
            break;
    }
    value = clamp(value, range);
    if (!problem.empty())
        engine::logWarning(where + problem + "; using " + (usedDefault ? "the default " : "") + std::to_string(value));
    return static_cast<int>(value);
}

int readInt(const char* key, int defaultValue, Range range, int& field) {
    auto& s = store();
    engine::StoredValue found = s.inspect(key);
    if (found.kind == engine::StoredValue::Kind::Missing && !s.setInt(key, defaultValue))
        engine::logError(std::string("could not save the default of \"") + key + "\"");
    field = checkedInt(key, found, defaultValue, range);
    return field;
}

// A refused write is said here, unless it is part of a batch, whose owner says
// once that the whole batch was not kept.
void reportUnsaved(const char* key) {
    // A store that says why it refused has logged it already.
    if (!store().inBatch() && store().lastProblem().empty()) engine::logError(std::string("could not save \"") + key + "\"");
}

// Kept within the bounds a read accepts, so that a value saved now never reads back
// as out of range (and warned about) on the next start.
void writeInt(const char* key, int value, Range range, int& field) {
    const int kept = static_cast<int>(clamp(value, range));
    if (kept != value)
        engine::logWarning(std::string("\"") + key + "\" of " + std::to_string(value) + " is outside " +
                           std::to_string(range.lowest) + " to " + std::to_string(range.highest) + "; saving " +
                           std::to_string(kept));
    field = kept;
    if (!store().setInt(key, kept)) reportUnsaved(key);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool readFlag(const char* key, bool& field, bool defaultValue = true) {
    auto& s = store();
    engine::StoredValue found = s.inspect(key);
    const char* defaultText = defaultValue ? "True" : "False";
    // A failed read says nothing of what is stored: play the default, overwrite nothing.
    if (found.kind == engine::StoredValue::Kind::Unreadable) return field = defaultValue;
    if (found.kind == engine::StoredValue::Kind::Missing && !s.setString(key, defaultText))
        engine::logError(std::string("could not save the default of \"") + key + "\"");
    // A number (or any other kind) is no more a flag than other text is.
    if (found.kind == engine::StoredValue::Kind::Integer)
        throw engine::FormatError(std::string("\"") + key + "\" holds the number " + std::to_string(found.integer) +
                                  ", which is not True or False");
    if (found.kind == engine::StoredValue::Kind::Other)
        throw engine::FormatError(std::string("\"") + key + "\" holds " + found.text + ", which is not True or False");
    std::string text = s.getString(key, defaultText);
    bool value;
    if (equalsIgnoringCase(text, "True")) value = true;
    else if (equalsIgnoringCase(text, "False")) value = false;
    else throw engine::FormatError(std::string("\"") + key + "\" holds \"" + text + "\", which is not True or False");
    field = value;
    return value;
}

void writeFlag(const char* key, bool value, bool& field) {
    field = value;
    if (!store().setString(key, value ? "True" : "False")) reportUnsaved(key);
}

// A stored star array brought to the fixed slots of 0 to 3 stars each, with one
// line naming what was found when anything had to change.
std::vector<int> checkedStars(std::vector<int> stars) {
    constexpr size_t kSlots = GameStats::kLevelStarSlots;
    constexpr size_t kListed = 3;
    std::vector<std::string> findings;
    if (stars.size() != kSlots)
        findings.push_back(std::to_string(stars.size()) + " entries instead of " + std::to_string(kSlots));
    stars.resize(kSlots, 0);
    size_t outside = 0;
    for (size_t i = 0; i < kSlots; ++i) {
        int v = stars[i];
        if (v >= 0 && v <= GameStats::kMaxStars) continue;
        if (++outside <= kListed) findings.push_back(std::to_string(v) + " in slot " + std::to_string(i));
        stars[i] = v < 0 ? 0 : GameStats::kMaxStars;
    }
    if (outside > kListed) findings.push_back(std::to_string(outside - kListed) + " more entries outside 0 to 3");
    if (!findings.empty()) {
        std::string line = std::string("Saved \"") + kLevelStarsKey + "\" holds ";
        for (size_t i = 0; i < findings.size(); ++i) line += (i ? ", " : "") + findings[i];
        engine::logWarning(line + "; using " + std::to_string(kSlots) + " slots of 0 to 3 stars");
    }
    return stars;
}

void writeStars(const std::vector<int>& levelStars) {
    if (!engine::ArrayPacker::setIntArray(store(), kLevelStarsKey, levelStars)) reportUnsaved(kLevelStarsKey);
}

}  // namespace

int GameStats::LevelNumber() { return readInt("LevelNumber", 0, kAtmProgress, levelNumber); }
void GameStats::LevelNumber(int value) { writeInt("LevelNumber", value, kAtmProgress, levelNumber); }
int GameStats::LevelNumberTwo() { return readInt("LevelNumberTwo", 20, kBankProgress, levelNumberTwo); }
void GameStats::LevelNumberTwo(int value) { writeInt("LevelNumberTwo", value, kBankProgress, levelNumberTwo); }
int GameStats::CategoryNumber() { return readInt("CategoryNumber", 1, kCategories, categoryNumber); }
void GameStats::CategoryNumber(int value) { writeInt("CategoryNumber", value, kCategories, categoryNumber); }
int GameStats::Cash() { return readInt("Cash", 50, kCounts, cash); }
void GameStats::Cash(int value) { writeInt("Cash", value, kCounts, cash); }
int GameStats::Candies() { return readInt("Candies", 2, kCounts, candies); }
void GameStats::Candies(int value) { writeInt("Candies", value, kCounts, candies); }
int GameStats::Lollipop() { return readInt("Lollipop", 1, kCounts, lollipop); }
void GameStats::Lollipop(int value) { writeInt("Lollipop", value, kCounts, lollipop); }
int GameStats::TotalStars() { return readInt("TotalStars", 0, kTotalStars, totalStars); }
void GameStats::TotalStars(int value) { writeInt("TotalStars", value, kTotalStars, totalStars); }

bool GameStats::IsSoundOn() { return readFlag("IsSoundOn", isSoundOn); }
void GameStats::IsSoundOn(bool value) { writeFlag("IsSoundOn", value, isSoundOn); }
bool GameStats::IsMusicOn() { return readFlag("IsMusicOn", isMusicOn); }
void GameStats::IsMusicOn(bool value) { writeFlag("IsMusicOn", value, isMusicOn); }
int GameStats::MusicVolume() { return readInt("MusicVolume", 100, kPercent, musicVolume); }
void GameStats::MusicVolume(int value) { writeInt("MusicVolume", value, kPercent, musicVolume); }
int GameStats::EffectsVolume() { return readInt("EffectsVolume", 100, kPercent, effectsVolume); }
void GameStats::EffectsVolume(int value) { writeInt("EffectsVolume", value, kPercent, effectsVolume); }
bool GameStats::FullScreen() { return readFlag("FullScreen", fullScreen, false); }
void GameStats::FullScreen(bool value) { writeFlag("FullScreen", value, fullScreen); }

std::vector<int> GameStats::LevelStars() {
    std::vector<int>& levelStars = PlayData::of(*this).levelStars;
    // After a failed read the stored stars may well be there: they are not overwritten.
    bool readable = store().inspect(kLevelStarsKey).kind != engine::StoredValue::Kind::Unreadable;
    if (readable && engine::ArrayPacker::getIntArray(store(), kLevelStarsKey).empty()) writeStars(levelStars);
    std::vector<int> stored = engine::ArrayPacker::getIntArray(store(), kLevelStarsKey);
    // Still empty only when that write failed (and said so): the array in memory stands.
    if (!stored.empty()) levelStars = checkedStars(std::move(stored));
    else if (levelStars.size() < size_t(kLevelStarSlots)) levelStars.resize(kLevelStarSlots, 0);
    return levelStars;
}

void GameStats::LevelStars(const std::vector<int>& value) {
    std::vector<int>& levelStars = PlayData::of(*this).levelStars;
    levelStars = value;
    writeStars(levelStars);
}

void GameStats::SaveStars(const std::vector<int>& levelStars) { writeStars(levelStars); }

void GameStats::InitilizeStars(std::vector<int>& levelStars) {
    std::vector<int> stored = engine::ArrayPacker::getIntArray(store(), kLevelStarsKey);
    if (!stored.empty()) {
        levelStars = checkedStars(std::move(stored));
    } else {
        levelStars.assign(kLevelStarSlots, 0);
    }
}

// ---- tables ----

namespace {

// Why a table stopped loading: everything but the resource's name.
struct TableStop {
    std::string what;
};

const nlohmann::json& cell(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end()) throw TableStop{std::string("missing key \"") + key + "\""};
    return *it;
}

int integer(const nlohmann::json& record, const char* key) { return tables::toInteger(cell(record, key), key); }
bool boolean(const nlohmann::json& record, const char* key) { return tables::toBoolean(cell(record, key), key); }
std::string text(const nlohmann::json& record, const char* key) { return tables::toText(cell(record, key), key); }

// Loads resource `resource` into text and tree and reads its records under rootKey in
// order. Returns false (after logging why) when the load stopped.
bool loadTable(const char* resource, nlohmann::json& treeOut, const char* rootKey,
               const std::function<void(const nlohmann::json&)>& readRecord) {
    std::string problem, text;
    std::optional<nlohmann::json> tree = tables::readTableFile(engine::Resources::contentDir(), resource, &text, &problem);
    if (!tree) {
        engine::logError(std::string("table \"") + resource + "\" was not loaded: " + problem);
        return false;
    }
    treeOut = std::move(*tree);
    if (!treeOut.is_object() || !treeOut.contains(rootKey) || !treeOut[rootKey].is_array()) {
        engine::logError(std::string("table \"") + resource + "\" was not loaded: no \"" + rootKey + "\" list");
        return false;
    }
    // The count is read again on every pass.
    for (size_t k = 0; k < treeOut[rootKey].size(); ++k) {
        const nlohmann::json& record = treeOut[rootKey][k];
        std::string where = std::string("table \"") + resource + "\" stopped at record " + std::to_string(k);
        try {
            if (!record.is_object()) throw TableStop{"not an object but " + tables::describeValue(record)};
            readRecord(record);
        } catch (const TableStop& stop) {
            engine::logError(where + ": " + stop.what);
            return false;
        } catch (const tables::TableValueError& e) {
            engine::logError(where + ": " + e.what());
            return false;
        } catch (const nlohmann::json::exception& e) {
            engine::logError(where + ": a value cannot be read: " + e.what());
            return false;
        }
    }
    return true;
}

// The content checker's rules, one warning line each: the game plays on with what it
// loaded, and whoever runs it sees what the checker would refuse.
void logContentFindings(const std::vector<tables::ContentFinding>& findings) {
    for (const auto& f : findings) engine::logWarning("content: " + f.text());
}

}  // namespace

void GameStats::LoadTables(GameTables& into) {
    // Each runtime loads the tables afresh: rows of an earlier one are not kept.
    into.clear();
    nlohmann::json levelData, customerData;
    bool levels = loadTable(tables::kLevelResource, levelData, tables::kLevelRoot, [&](const nlohmann::json& r) {
        into.levels.push_back({.customerCount = integer(r, "Customers"),
                               .customerItemCount = integer(r, "Items"),
                               .customerTime = integer(r, "WaitTime"),
                               .activityNumber = integer(r, "ActivityNumber"),
                               .levelReward = integer(r, "LevelReward")});
    });
    if (!levelData.is_null()) logContentFindings(tables::checkLevelTable(levelData));
    if (!levels) return;
    loadTable(tables::kCustomerResource, customerData, tables::kCustomerRoot, [&](const nlohmann::json& r) {
        into.customers.push_back({.atmCash = integer(r, "ATMCash"),
                                  .atmPins = integer(r, "ATMPins"),
                                  .openAccount = boolean(r, "OpenAccount"),
                                  .collectCard = boolean(r, "CollectCard"),
                                  .chequeCash = boolean(r, "ChequeCash"),
                                  .balanceInquiry = boolean(r, "BalanceInquiry"),
                                  .utilityBills = boolean(r, "UtilityBills"),
                                  .cashDeposit = boolean(r, "CashDeposit"),
                                  .balance = integer(r, "Balance"),
                                  .accountNumber = integer(r, "AccountNumber"),
                                  .bill = integer(r, "Bill"),
                                  .customerCash = integer(r, "Cash"),
                                  .id = integer(r, "ID"),
                                  .name = text(r, "Name")});
    });
    if (!customerData.is_null()) logContentFindings(tables::checkCustomerTable(customerData));
    if (!levelData.is_null() && !customerData.is_null()) logContentFindings(tables::checkAcrossTables(levelData, customerData));
}

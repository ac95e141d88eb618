#include "progress/GameStats.h"

#include <functional>
#include <optional>
#include <string_view>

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

int readInt(const char* key, int defaultValue, int& field) {
    auto& s = store();
    if (!s.hasKey(key) && !s.setInt(key, defaultValue))
        engine::logError(std::string("could not save the default of \"") + key + "\"");
    field = s.getInt(key, defaultValue);
    return field;
}

void writeInt(const char* key, int value, int& field) {
    field = value;
    if (!store().setInt(key, value)) engine::logError(std::string("could not save \"") + key + "\"");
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

bool readFlag(const char* key, bool& field) {
    auto& s = store();
    if (!s.hasKey(key) && !s.setString(key, "True"))
        engine::logError(std::string("could not save the default of \"") + key + "\"");
    std::string text = s.getString(key, "True");
    bool value;
    if (equalsIgnoringCase(text, "True")) value = true;
    else if (equalsIgnoringCase(text, "False")) value = false;
    else throw engine::FormatError(std::string("\"") + key + "\" holds \"" + text + "\", which is not True or False");
    field = value;
    return value;
}

void writeFlag(const char* key, bool value, bool& field) {
    field = value;
    if (!store().setString(key, value ? "True" : "False"))
        engine::logError(std::string("could not save \"") + key + "\"");
}

// Every slot the level-complete screen can write must exist.
void padStars(std::vector<int>& stars) {
    if (stars.size() < size_t(GameStats::kLevelStarSlots)) stars.resize(GameStats::kLevelStarSlots, 0);
}

void writeStars() {
    if (!engine::ArrayPacker::setIntArray(store(), kLevelStarsKey, GameStats::levelStars))
        engine::logError(std::string("could not save \"") + kLevelStarsKey + "\"");
}

}  // namespace

int GameStats::LevelNumber() { return readInt("LevelNumber", 0, levelNumber); }
void GameStats::LevelNumber(int value) { writeInt("LevelNumber", value, levelNumber); }
int GameStats::LevelNumberTwo() { return readInt("LevelNumberTwo", 20, levelNumberTwo); }
void GameStats::LevelNumberTwo(int value) { writeInt("LevelNumberTwo", value, levelNumberTwo); }
int GameStats::CategoryNumber() { return readInt("CategoryNumber", 1, categoryNumber); }
void GameStats::CategoryNumber(int value) { writeInt("CategoryNumber", value, categoryNumber); }
int GameStats::Cash() { return readInt("Cash", 50, cash); }
void GameStats::Cash(int value) { writeInt("Cash", value, cash); }
int GameStats::Candies() { return readInt("Candies", 2, candies); }
void GameStats::Candies(int value) { writeInt("Candies", value, candies); }
int GameStats::Lollipop() { return readInt("Lollipop", 1, lollipop); }
void GameStats::Lollipop(int value) { writeInt("Lollipop", value, lollipop); }
int GameStats::TotalStars() { return readInt("TotalStars", 0, totalStars); }
void GameStats::TotalStars(int value) { writeInt("TotalStars", value, totalStars); }

bool GameStats::IsSoundOn() { return readFlag("IsSoundOn", isSoundOn); }
void GameStats::IsSoundOn(bool value) { writeFlag("IsSoundOn", value, isSoundOn); }
bool GameStats::IsMusicOn() { return readFlag("IsMusicOn", isMusicOn); }
void GameStats::IsMusicOn(bool value) { writeFlag("IsMusicOn", value, isMusicOn); }

std::vector<int> GameStats::LevelStars() {
    if (engine::ArrayPacker::getIntArray(store(), kLevelStarsKey).empty()) writeStars();
    levelStars = engine::ArrayPacker::getIntArray(store(), kLevelStarsKey);
    padStars(levelStars);
    return levelStars;
}

void GameStats::LevelStars(const std::vector<int>& value) {
    levelStars = value;
    writeStars();
}

void GameStats::InitilizeStars() {
    std::vector<int> stored = engine::ArrayPacker::getIntArray(store(), kLevelStarsKey);
    if (!stored.empty()) {
        levelStars = std::move(stored);
        padStars(levelStars);
    } else {
        levelStars.assign(kLevelStarSlots, 0);
    }
}

void GameStats::resetRunData() {
    levelStars.assign(kLevelStarSlots, 0);
    for (auto* column : {&customerCount, &customerItemCount, &customerTime, &activityNumber, &levelReward, &atmCash,
                         &atmPins, &balance, &accountNumber, &bill, &customerCash, &id})
        column->clear();
    for (auto* column : {&openAccount, &collectCard, &chequeCash, &balanceInquiry, &utilityBills, &cashDeposit})
        column->clear();
    name.clear();
    jsonString.clear();
    jsonString2.clear();
    levelData = nlohmann::json();
    customerData = nlohmann::json();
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
bool loadTable(const char* resource, std::string& textOut, nlohmann::json& treeOut, const char* rootKey,
               const std::function<void(const nlohmann::json&)>& readRecord) {
    std::string problem;
    std::optional<nlohmann::json> tree =
        tables::readTableFile(engine::Resources::contentDir(), resource, &textOut, &problem);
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

void GameStats::LoadTables() {
    bool levels = loadTable(tables::kLevelResource, jsonString, levelData, tables::kLevelRoot, [](const nlohmann::json& r) {
        customerCount.push_back(integer(r, "Customers"));
        customerItemCount.push_back(integer(r, "Items"));
        customerTime.push_back(integer(r, "WaitTime"));
        activityNumber.push_back(integer(r, "ActivityNumber"));
        levelReward.push_back(integer(r, "LevelReward"));
    });
    if (!levelData.is_null()) logContentFindings(tables::checkLevelTable(levelData));
    if (!levels) return;
    loadTable(tables::kCustomerResource, jsonString2, customerData, tables::kCustomerRoot, [](const nlohmann::json& r) {
        atmCash.push_back(integer(r, "ATMCash"));
        atmPins.push_back(integer(r, "ATMPins"));
        openAccount.push_back(boolean(r, "OpenAccount"));
        collectCard.push_back(boolean(r, "CollectCard"));
        chequeCash.push_back(boolean(r, "ChequeCash"));
        balanceInquiry.push_back(boolean(r, "BalanceInquiry"));
        utilityBills.push_back(boolean(r, "UtilityBills"));
        cashDeposit.push_back(boolean(r, "CashDeposit"));
        balance.push_back(integer(r, "Balance"));
        accountNumber.push_back(integer(r, "AccountNumber"));
        bill.push_back(integer(r, "Bill"));
        customerCash.push_back(integer(r, "Cash"));
        id.push_back(integer(r, "ID"));
        name.push_back(text(r, "Name"));
    });
    if (!customerData.is_null()) logContentFindings(tables::checkCustomerTable(customerData));
}

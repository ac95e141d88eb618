#pragma once
// What one play of the game holds in memory beside the saved keys: the level and
// customer tables loaded from "progression" and "customers", one row per record, and
// the per-level star array. The runtime's scene owns it (engine::Scene::own), so it
// goes with the runtime: a second runtime in the same process loads its own.
#include <string>
#include <vector>

namespace engine {
class Component;
class Scene;
}  // namespace engine

// Level record k of "progression".
struct LevelRow {
    int customerCount = 0;      // "Customers"
    int customerItemCount = 0;  // "Items": items a shop order holds
    int customerTime = 0;       // "WaitTime": seconds on a customer's timer
    int activityNumber = 0;     // "ActivityNumber": services per bank customer
    int levelReward = 0;        // "LevelReward": coins for completing the level
};

// Customer record k of "customers".
struct CustomerRow {
    int atmCash = 0;  // "ATMCash"
    int atmPins = 0;  // "ATMPins"
    bool openAccount = false;
    bool collectCard = false;
    bool chequeCash = false;
    bool balanceInquiry = false;
    bool utilityBills = false;
    bool cashDeposit = false;
    int balance = 0;
    int accountNumber = 0;
    int bill = 0;
    int customerCash = 0;  // "Cash"
    int id = 0;            // "ID"
    std::string name;
};

struct GameTables {
    std::vector<LevelRow> levels;
    std::vector<CustomerRow> customers;

    // The row, or nullptr outside the table.
    const LevelRow* level(int k) const { return k >= 0 && size_t(k) < levels.size() ? &levels[size_t(k)] : nullptr; }
    const CustomerRow* customer(int k) const { return k >= 0 && size_t(k) < customers.size() ? &customers[size_t(k)] : nullptr; }
    void clear() {
        levels.clear();
        customers.clear();
    }
};

// A row's value, or `fallback` where the table has no such row.
template <class Row, class T>
T valueOr(const Row* row, T Row::*field, T fallback = T()) {
    return row ? row->*field : fallback;
}

struct PlayData {
    // Star slots: the level-complete screen records a level's stars in the slot of
    // the level it unlocks, one above the completed index, so completing the last
    // bank level (59) writes slot 60.
    static constexpr int kStarSlots = 61;

    GameTables tables;
    // Stars (0 to 3) per level slot.
    std::vector<int> levelStars = std::vector<int>(kStarSlots, 0);

    // The play data of the component's scene, or of the newest live scene.
    static PlayData& of(const engine::Component& c);
    static PlayData& of(engine::Scene& scene);
    static PlayData& current();
};

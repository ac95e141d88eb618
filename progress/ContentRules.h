#pragma once
// What the shipped level and customer tables must satisfy for every level to be
// startable, servable and fair. The content checker (tr-check-content) and the
// tests run these rules; the limits below are shared with the scene, so a scene
// value that changes (the notes in the cash tray, the slots on the order board)
// changes here too.
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "progress/TableValues.h"

namespace tables {

inline constexpr const char* kLevelFile = "progression.json";
inline constexpr const char* kCustomerFile = "customers.json";

// Levels 0..19 are the ATM family, 20..59 the bank family; the level selection can
// start every one of them.
inline constexpr int kLevelCount = 60;
inline constexpr int kFirstBankLevel = 20;
inline constexpr int kCustomerRowCount = 60;

// Levels below these show tutorial hints.
inline constexpr int kAtmTutorialEnd = 6;
inline constexpr int kBankTutorialEnd = 25;
// The hall only draws rows of up to three services in the bank tutorial levels.
inline constexpr int kBankTutorialMaxServices = 3;

// Scene capacities: customer figures per screen, slots on the order board and in the
// cart, items on the shop shelf.
inline constexpr int kMaxCustomersPerLevel = 6;
inline constexpr int kOrderBoardSlots = 5;
inline constexpr int kShelfItems = 8;

// Playability floors for "WaitTime" (seconds per customer). The ATM flow alone has
// 7 s of fixed waits (keypad, card, dispensing) besides two entries and four drags;
// the shop gets half the time and needs a moment to find each item; a bank service
// means typing a name and a number and then handling papers or notes.
inline constexpr int kAtmMinWaitTime = 28;
inline constexpr int kShopBaseSeconds = 3;
inline constexpr int kShopSecondsPerItem = 2;
inline constexpr int kBankMinSecondsPerService = 18;

// A casual player's pace, in seconds (README: "How the autoplayer plays"). The
// autoplayer's human model plays at these figures, and the checker holds every bank
// level to them, so a table edit that makes a level too tight is caught here too.
struct CasualPace {
    float reaction = 0.6f;       // to see what changed and decide, before each action
    float pressHold = 0.1f;      // a finger on the glass for a tap
    float travelBase = 0.2f;     // a drag: a fixed start ...
    float travelPerBit = 0.15f;  // ... plus this per bit of log2(1 + distance / target width)
    float perKey = 0.45f;        // one character on an on-screen keyboard
};
inline constexpr CasualPace kCasualPace{};
// A drag on the counter (token to keyboard, receipt to customer) crosses about seven
// finger widths: three bits of travel.
inline constexpr float kCounterDragBits = 3;
// The share of the slowest customer's timer a casual player still has left when done.
inline constexpr float kCasualShareLeft = 0.2f;

// Seconds a casual player spends on the counter's work for one customer who asks for
// the services flagged (in kServiceKeys order), with the longest name, the longest
// numbers and the amounts needing most notes that the customer table holds, since the
// counter draws those from any row. Only the player's own taps, drags and keys count.
double casualCustomerSeconds(const nlohmann::json& customers, const std::array<bool, 6>& services);

// Notes: the counter's cash tray (deposit and payout, one tap per note, a note
// larger than the remainder is refused) and the ATM's dispenser.
inline constexpr std::array<int, 4> kCounterNotes{10, 20, 50, 100};
inline constexpr int kCounterMaxNotes = 8;
inline constexpr std::array<int, 3> kAtmNotes{20, 50, 100};

// Typed on the computer under the timer: capital letters and single spaces.
inline constexpr int kNameMinLength = 3;
inline constexpr int kNameMaxLength = 12;

// Customer rows grouped by the number of services a customer asks for.
struct ServiceGroup {
    int firstRow;
    int lastRow;
    int services;
};
inline constexpr std::array<ServiceGroup, 6> kServiceGroups{{
    {0, 5, 1},
    {6, 19, 2},
    {20, 30, 3},
    {31, 39, 4},
    {40, 49, 5},
    {50, 59, 6},
}};
inline constexpr std::array<const char*, 6> kServiceKeys{
    "OpenAccount", "CollectCard", "CashDeposit", "ChequeCash", "UtilityBills", "BalanceInquiry",
};

// One broken rule. record is -1 for the file as a whole; key is empty when the
// rule is about a record rather than one of its values.
struct ContentFinding {
    std::string file;
    int record = -1;
    std::string key;
    std::string message;

    // `customers.json record 12 "Name": ...`
    std::string text() const;
};

// Checks both parsed tables against every rule; an empty list means clean.
std::vector<ContentFinding> checkContent(const nlohmann::json& progression, const nlohmann::json& customers);
// One table at a time, for a game that loaded only one of them.
std::vector<ContentFinding> checkLevelTable(const nlohmann::json& progression);
std::vector<ContentFinding> checkCustomerTable(const nlohmann::json& customers);

// The rules that need both tables (a level's time against its customers' work).
std::vector<ContentFinding> checkAcrossTables(const nlohmann::json& progression, const nlohmann::json& customers);

// Reads both tables from dir as the game does (readTableFile) and checks them; an
// unreadable or unparsable file is a finding of its own.
std::vector<ContentFinding> checkContentDir(const std::filesystem::path& dir);

// Fewest notes that make amount exactly, or nothing when they cannot.
std::optional<int> fewestNotes(int amount, std::span<const int> notes);

}  // namespace tables

#include "progress/ContentRules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

#include "progress/TableValues.h"

namespace tables {

static_assert(kOrderBoardSlots <= kShelfItems, "an order lists distinct shelf items");
// The shop gets half of an ATM level's time; the ATM floor must leave it enough
// for a full order board.
static_assert(kAtmMinWaitTime / 2 >= kShopBaseSeconds + kShopSecondsPerItem * kOrderBoardSlots,
              "the ATM floor leaves the shop too little time for a full board");
static_assert(kServiceGroups.back().lastRow + 1 == kCustomerRowCount, "groups cover every customer row");

std::string ContentFinding::text() const {
    std::string out = file;
    if (record >= 0) out += " record " + std::to_string(record);
    if (!key.empty()) out += " \"" + key + "\"";
    return out + ": " + message;
}

std::optional<int> fewestNotes(int amount, std::span<const int> notes) {
    if (amount <= 0 || notes.empty()) return std::nullopt;
    int unit = 0;
    int largest = 0;
    for (int n : notes) {
        if (n <= 0) return std::nullopt;
        unit = std::gcd(unit, n);
        largest = std::max(largest, n);
    }
    if (amount % unit != 0) return std::nullopt;
    // A fewest set holds fewer than largest/gcd(n, largest) of each smaller note n (that
    // many are worth fewer notes of the largest kind), so everything above `rest` is paid
    // in largest notes and only the remainder needs counting: the work depends on the
    // notes, not on the amount.
    std::int64_t rest = 0;
    for (int n : notes)
        if (n != largest) rest += std::int64_t{n} * (largest / std::gcd(n, largest) - 1);
    const std::int64_t extra = std::max<std::int64_t>(0, (std::int64_t{amount} - rest) / largest);
    const int remainder = static_cast<int>(amount - extra * largest);
    // Counted in units of the common divisor.
    const int steps = remainder / unit;
    constexpr int kNone = std::numeric_limits<int>::max();
    std::vector<int> best(static_cast<std::size_t>(steps) + 1, kNone);
    best[0] = 0;
    for (int s = 1; s <= steps; ++s) {
        for (int n : notes) {
            int size = n / unit;
            if (size <= s && best[static_cast<std::size_t>(s - size)] != kNone)
                best[static_cast<std::size_t>(s)] =
                    std::min(best[static_cast<std::size_t>(s)], best[static_cast<std::size_t>(s - size)] + 1);
        }
    }
    if (best[static_cast<std::size_t>(steps)] == kNone) return std::nullopt;
    return static_cast<int>(best[static_cast<std::size_t>(steps)] + extra);
}

namespace {

using Cells = std::map<std::string, CellValue, std::less<>>;

class Findings {
public:
    explicit Findings(std::vector<ContentFinding>& out) : out_(out) {}
    void add(const char* file, int record, std::string key, std::string message) {
        out_.push_back({file, record, std::move(key), std::move(message)});
    }

private:
    std::vector<ContentFinding>& out_;
};

std::string joined(std::span<const int> values, const char* separator) {
    std::string out;
    for (int v : values) {
        if (!out.empty()) out += separator;
        out += std::to_string(v);
    }
    return out;
}

// Wide, so that the most negative int has a magnitude too.
int digitCount(int value) {
    long long v = value;
    if (v < 0) v = -v;
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

const int* intCell(const Cells& cells, std::string_view key) {
    auto it = cells.find(key);
    return it == cells.end() ? nullptr : std::get_if<int>(&it->second);
}

// The structure every table shares: an object with the root key holding an array
// of objects, each with exactly the table's columns, every value convertible.
// Returns one entry of converted cells per record (missing or bad cells absent).
template <std::size_t N>
std::vector<Cells> readTable(const nlohmann::json& doc, const char* file, const char* root,
                             const std::array<TableColumn, N>& columns, int expectedRecords, Findings& findings) {
    std::vector<Cells> rows;
    if (!doc.is_object()) {
        findings.add(file, -1, "", "must be a JSON object with the key \"" + std::string(root) + "\"");
        return rows;
    }
    auto list = doc.find(root);
    if (list == doc.end()) {
        findings.add(file, -1, root, "root key is missing");
        return rows;
    }
    if (!list->is_array()) {
        findings.add(file, -1, root, "must be an array of records");
        return rows;
    }
    if (static_cast<int>(list->size()) != expectedRecords)
        findings.add(file, -1, root,
                     "must hold " + std::to_string(expectedRecords) + " records, holds " + std::to_string(list->size()));
    for (std::size_t k = 0; k < list->size(); ++k) {
        const int record = static_cast<int>(k);
        const auto& item = (*list)[k];
        Cells& cells = rows.emplace_back();
        if (!item.is_object()) {
            findings.add(file, record, "", "must be a JSON object");
            continue;
        }
        for (const auto& column : columns) {
            auto cell = item.find(column.key);
            if (cell == item.end()) {
                findings.add(file, record, column.key, "is missing");
                continue;
            }
            try {
                cells.emplace(column.key, convert(column.kind, *cell, column.key));
            } catch (const TableValueError& e) {
                findings.add(file, record, column.key, e.reason());
            }
        }
        for (const auto& [key, value] : item.items()) {
            bool known = false;
            for (const auto& column : columns) known = known || key == column.key;
            if (!known) findings.add(file, record, key, "is not a column of this table (a misspelt key?)");
        }
    }
    return rows;
}

// ---- Customer table -----------------------------------------------------------

struct IntRule {
    const char* key;
    std::string rule;
    std::function<bool(int)> ok;
};

std::vector<IntRule> customerIntRules() {
    const std::string counterNotes = joined(kCounterNotes, "/");
    const std::string atmNotes = joined(kAtmNotes, "/");
    auto counterAmount = [](int v) {
        // More than the most notes of the largest kind can make is refused without counting.
        if (v > kCounterMaxNotes * *std::max_element(kCounterNotes.begin(), kCounterNotes.end())) return false;
        auto n = fewestNotes(v, kCounterNotes);
        return n && *n <= kCounterMaxNotes;
    };
    const std::string counterRule =
        "must be made of at most " + std::to_string(kCounterMaxNotes) + " counter notes (" + counterNotes + ")";
    return {
        {"ATMCash", "must have 4 or 5 digits (the ATM keypad takes 4 to 5)", [](int v) { return v >= 1000 && v <= 99999; }},
        {"ATMCash", "must be made of ATM notes (" + atmNotes + ")", [](int v) { return fewestNotes(v, kAtmNotes).has_value(); }},
        {"ATMPins", "must be 4 digits without a leading zero", [](int v) { return v >= 1000 && v <= 9999; }},
        {"Balance", "must not be negative", [](int v) { return v >= 0; }},
        {"AccountNumber", "must have 6 digits", [](int v) { return digitCount(v) == 6 && v > 0; }},
        {"ID", "must have 5 digits", [](int v) { return digitCount(v) == 5 && v > 0; }},
        {"Bill", counterRule, counterAmount},
        {"Cash", counterRule, counterAmount},
    };
}

// Empty when the name is fine, else what is wrong with it.
// Characters, not bytes: the UTF-8 bytes that do not continue a character.
int characterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string nameProblem(const std::string& name) {
    const int length = characterCount(name);
    if (length < kNameMinLength || length > kNameMaxLength)
        return "must be " + std::to_string(kNameMinLength) + " to " + std::to_string(kNameMaxLength) + " characters, has " +
               std::to_string(length);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == ' ') {
            if (i == 0 || i + 1 == name.size() || name[i + 1] == ' ')
                return "must not start or end with a space or hold two in a row";
        } else if (c < 'A' || c > 'Z') {
            return "must be capital letters A-Z and spaces only";
        }
    }
    return "";
}

const ServiceGroup* groupOfRow(int row) {
    for (const auto& g : kServiceGroups)
        if (row >= g.firstRow && row <= g.lastRow) return &g;
    return nullptr;
}

const ServiceGroup* groupOfServices(int services) {
    for (const auto& g : kServiceGroups)
        if (g.services == services) return &g;
    return nullptr;
}

void checkCustomers(const std::vector<Cells>& rows, Findings& findings) {
    const auto rules = customerIntRules();
    std::map<std::string, int> firstWithName;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int record = static_cast<int>(k);
        const Cells& cells = rows[k];
        for (const auto& rule : rules) {
            const int* v = intCell(cells, rule.key);
            if (v && !rule.ok(*v)) findings.add(kCustomerFile, record, rule.key, rule.rule + " (is " + std::to_string(*v) + ")");
        }
        if (auto it = cells.find("Name"); it != cells.end()) {
            const auto& name = std::get<std::string>(it->second);
            if (auto problem = nameProblem(name); !problem.empty()) {
                findings.add(kCustomerFile, record, "Name", problem + " (is \"" + name + "\")");
            } else if (auto [seen, fresh] = firstWithName.emplace(name, record); !fresh) {
                findings.add(kCustomerFile, record, "Name", "repeats the name of record " + std::to_string(seen->second));
            }
        }
        // The hall picks rows by group, so a row must ask for exactly its group's count.
        int services = 0;
        bool allFlags = true;
        for (const char* key : kServiceKeys) {
            auto it = cells.find(key);
            if (it == cells.end()) {
                allFlags = false;
                continue;
            }
            services += std::get<bool>(it->second) ? 1 : 0;
        }
        const ServiceGroup* group = groupOfRow(record);
        if (allFlags && group && services != group->services)
            findings.add(kCustomerFile, record, "",
                         "asks for " + std::to_string(services) + " services; rows " + std::to_string(group->firstRow) + "-" +
                             std::to_string(group->lastRow) + " must ask for exactly " + std::to_string(group->services));
    }
}

// ---- A casual player's pace at the counter -----------------------------------

// The worst details the counter can draw for a customer: it takes the name, numbers
// and amounts from any row, each on its own.
struct CounterDetails {
    int name = 0;
    int idDigits = 0;
    int accountDigits = 0;
    double deposit = 0;  // the amount typed, then counted in note by note
    double payout = 0;
};

double casualTap() { return kCasualPace.reaction + kCasualPace.pressHold; }
double casualDrag() { return kCasualPace.reaction + kCasualPace.travelBase + kCasualPace.travelPerBit * kCounterDragBits; }
// Typed on the keyboard, then Enter.
double casualEntry(int characters) { return kCasualPace.reaction + kCasualPace.perKey * characters + kCasualPace.reaction; }

CounterDetails worstDetails(const std::vector<Cells>& rows) {
    CounterDetails w;
    auto counted = [](int amount) {
        auto notes = fewestNotes(amount, kCounterNotes);
        return casualEntry(digitCount(amount)) + casualTap() * notes.value_or(kCounterMaxNotes);
    };
    for (const Cells& cells : rows) {
        if (auto it = cells.find("Name"); it != cells.end())
            w.name = std::max(w.name, characterCount(std::get<std::string>(it->second)));
        if (const int* v = intCell(cells, "ID")) w.idDigits = std::max(w.idDigits, digitCount(*v));
        if (const int* v = intCell(cells, "AccountNumber")) w.accountDigits = std::max(w.accountDigits, digitCount(*v));
        if (const int* v = intCell(cells, "Bill")) w.deposit = std::max(w.deposit, counted(*v));
        if (const int* v = intCell(cells, "Cash")) w.payout = std::max(w.payout, counted(*v));
    }
    return w;
}

// Each service in kServiceKeys order: the computer's form (the name, then the number
// it asks for), the service's own work, and the receipt dragged to the customer.
double casualServiceSeconds(std::size_t service, const CounterDetails& w) {
    const double name = casualEntry(w.name), receipt = casualDrag();
    switch (service) {
        case 0: return name + casualEntry(w.idDigits) + receipt;  // open an account
        case 1:
            return name + casualEntry(w.accountDigits) + casualTap() + casualDrag() +
                   receipt;                                                           // a card from the stack, its envelope over
        case 2: return name + w.deposit + casualTap() + casualDrag() + receipt;       // the safe opened, the bundle in
        case 3: return name + w.payout + receipt;                                     // a cheque paid out
        case 4: return name + casualEntry(w.accountDigits) + casualDrag() + receipt;  // the card to its machine
        case 5: return name + casualEntry(w.accountDigits) + receipt;                 // a balance printed
        default: return 0;
    }
}

double casualSeconds(const CounterDetails& w, const std::array<bool, 6>& services) {
    double seconds = casualDrag();  // the token to the keyboard starts the customer
    for (std::size_t k = 0; k < services.size(); ++k)
        if (services[k]) seconds += casualServiceSeconds(k, w);
    return seconds;
}

// ---- Level table --------------------------------------------------------------

struct Family {
    const char* name;
    int first;
    int last;
    // The column that sets a level's tier: more of it means a harder kind of level.
    const char* tierKey;
};
constexpr std::array<Family, 2> kFamilies{{
    {"ATM", 0, kFirstBankLevel - 1, "Items"},
    {"bank", kFirstBankLevel, kLevelCount - 1, "ActivityNumber"},
}};

struct Level {
    int index;
    const Family* family;
    const Cells* cells;
    std::optional<int> get(std::string_view key) const {
        const int* v = intCell(*cells, key);
        return v ? std::optional<int>(*v) : std::nullopt;
    }
};

// A level rule: the key it is reported under, the family it applies to (nullptr
// for both), and a check returning what is wrong, or nothing. A check skips
// quietly when a value it needs is missing (that is reported already).
struct LevelRule {
    const char* key;
    const char* family;
    std::function<std::optional<std::string>(const Level&)> broken;
};

std::optional<std::string> outside(std::optional<int> v, int lo, int hi, const std::string& why) {
    if (!v || (*v >= lo && *v <= hi)) return std::nullopt;
    return "must be " + std::to_string(lo) + " to " + std::to_string(hi) + " " + why + " (is " + std::to_string(*v) + ")";
}

const std::vector<LevelRule>& levelRules() {
    static const std::vector<LevelRule> rules{
        {"Customers", nullptr,
         [](const Level& l) { return outside(l.get("Customers"), 1, kMaxCustomersPerLevel, "(customer figures in the scene)"); }},
        {"LevelReward", nullptr, [](const Level& l) { return outside(l.get("LevelReward"), 1, 100000, "coins"); }},
        {"Items", "ATM",
         [](const Level& l) { return outside(l.get("Items"), 1, kOrderBoardSlots, "(slots on the order board)"); }},
        {"Items", "bank", [](const Level& l) { return outside(l.get("Items"), 0, 0, "(no shop in bank levels)"); }},
        {"ActivityNumber", "ATM",
         [](const Level& l) { return outside(l.get("ActivityNumber"), 0, 0, "(no services in ATM levels)"); }},
        {"ActivityNumber", "bank",
         [](const Level& l) {
             const int most = l.index < kBankTutorialEnd ? kBankTutorialMaxServices : 6;
             return outside(l.get("ActivityNumber"), 1, most,
                            l.index < kBankTutorialEnd ? "in a tutorial level" : "services per customer");
         }},
        {"WaitTime", "ATM",
         [](const Level& l) -> std::optional<std::string> {
             auto wait = l.get("WaitTime");
             if (!wait || *wait >= kAtmMinWaitTime) return std::nullopt;
             return "must be at least " + std::to_string(kAtmMinWaitTime) + " s for the ATM flow (is " + std::to_string(*wait) +
                    ")";
         }},
        {"WaitTime", "bank",
         [](const Level& l) -> std::optional<std::string> {
             auto wait = l.get("WaitTime");
             auto services = l.get("ActivityNumber");
             if (!wait || !services || *services < 1) return std::nullopt;
             const long long needs = static_cast<long long>(kBankMinSecondsPerService) * *services;
             if (*wait >= needs) return std::nullopt;
             return "must be at least " + std::to_string(needs) + " s for " + std::to_string(*services) + " services (is " +
                    std::to_string(*wait) + ")";
         }},
    };
    return rules;
}

void checkLevelRules(const Level& level, Findings& findings) {
    for (const auto& rule : levelRules()) {
        if (rule.family && std::string_view(rule.family) != level.family->name) continue;
        if (auto problem = rule.broken(level)) findings.add(kLevelFile, level.index, rule.key, *problem);
    }
}

// The difficulty curve inside a family, level against the level before it.
void checkCurve(const Level& prev, const Level& cur, Findings& findings) {
    const char* tierKey = cur.family->tierKey;
    const std::string before = " than level " + std::to_string(prev.index);
    auto pTier = prev.get(tierKey), cTier = cur.get(tierKey);
    if (pTier && cTier && *cTier < *pTier)
        findings.add(kLevelFile, cur.index, tierKey,
                     "must not be lower" + before + " (" + std::to_string(*cTier) + " < " + std::to_string(*pTier) + ")");
    const bool sameTier = pTier && cTier && *pTier == *cTier;
    auto pCustomers = prev.get("Customers"), cCustomers = cur.get("Customers");
    if (sameTier && pCustomers && cCustomers && *cCustomers < *pCustomers)
        findings.add(kLevelFile, cur.index, "Customers", "must not be fewer" + before + " of the same tier");
    auto pWait = prev.get("WaitTime"), cWait = cur.get("WaitTime");
    if (sameTier && pWait && cWait && *cWait > *pWait)
        findings.add(kLevelFile, cur.index, "WaitTime", "must not be longer" + before + " of the same tier");
    // Fewer customers are fine on a step up in tier, as long as the work does not shrink.
    if (pTier && cTier && pCustomers && cCustomers &&
        static_cast<long long>(*cTier) * *cCustomers < static_cast<long long>(*pTier) * *pCustomers)
        findings.add(kLevelFile, cur.index, "Customers", "gives less work (customers x " + std::string(tierKey) + ")" + before);
    auto pReward = prev.get("LevelReward"), cReward = cur.get("LevelReward");
    if (pReward && cReward && *cReward < *pReward)
        findings.add(kLevelFile, cur.index, "LevelReward", "must not be lower" + before);
}

void checkLevels(const std::vector<Cells>& rows, Findings& findings) {
    for (const auto& family : kFamilies) {
        for (int k = family.first; k <= family.last && k < static_cast<int>(rows.size()); ++k) {
            Level cur{k, &family, &rows[static_cast<std::size_t>(k)]};
            checkLevelRules(cur, findings);
            if (k > family.first) checkCurve(Level{k - 1, &family, &rows[static_cast<std::size_t>(k - 1)]}, cur, findings);
        }
    }
}

// A bank level's timer must leave a casual player kCasualShareLeft of it with the
// slowest customer its service group holds.
void checkCasualPace(const std::vector<Cells>& levels, const std::vector<Cells>& customers, Findings& findings) {
    const CounterDetails details = worstDetails(customers);
    for (int k = kFirstBankLevel; k < kLevelCount && k < static_cast<int>(levels.size()); ++k) {
        const Level level{k, &kFamilies[1], &levels[static_cast<std::size_t>(k)]};
        auto wait = level.get("WaitTime");
        auto services = level.get("ActivityNumber");
        const ServiceGroup* group = services ? groupOfServices(*services) : nullptr;
        if (!wait || !group) continue;
        double slowest = 0;
        int slowestRow = -1;
        for (int row = group->firstRow; row <= group->lastRow && row < static_cast<int>(customers.size()); ++row) {
            std::array<bool, 6> asks{};
            const Cells& cells = customers[static_cast<std::size_t>(row)];
            for (std::size_t s = 0; s < kServiceKeys.size(); ++s) {
                auto it = cells.find(kServiceKeys[s]);
                asks[s] = it != cells.end() && std::get<bool>(it->second);
            }
            if (double seconds = casualSeconds(details, asks); seconds > slowest) {
                slowest = seconds;
                slowestRow = row;
            }
        }
        const int needs = static_cast<int>(std::ceil(slowest / (1 - kCasualShareLeft) - 1e-9));
        if (slowestRow < 0 || *wait >= needs) continue;
        findings.add(kLevelFile, k, "WaitTime",
                     "must be at least " + std::to_string(needs) + " s at a casual pace: customer row " +
                         std::to_string(slowestRow) + " takes " + std::to_string(static_cast<int>(std::lround(slowest))) +
                         " s of taps, drags and keys, and " +
                         std::to_string(static_cast<int>(std::lround(kCasualShareLeft * 100))) +
                         "% of the timer must be left (is " + std::to_string(*wait) + ")");
    }
}

template <std::size_t N>
std::vector<Cells> rowsOf(const nlohmann::json& doc, const char* file, const char* root,
                          const std::array<TableColumn, N>& columns, int records) {
    std::vector<ContentFinding> ignored;  // reported by the table's own check
    Findings scratch(ignored);
    return readTable(doc, file, root, columns, records, scratch);
}

}  // namespace

std::vector<ContentFinding> checkAcrossTables(const nlohmann::json& progression, const nlohmann::json& customers) {
    std::vector<ContentFinding> out;
    Findings findings(out);
    checkCasualPace(rowsOf(progression, kLevelFile, kLevelRoot, kLevelColumns, kLevelCount),
                    rowsOf(customers, kCustomerFile, kCustomerRoot, kCustomerColumns, kCustomerRowCount), findings);
    return out;
}

double casualCustomerSeconds(const nlohmann::json& customers, const std::array<bool, 6>& services) {
    return casualSeconds(worstDetails(rowsOf(customers, kCustomerFile, kCustomerRoot, kCustomerColumns, kCustomerRowCount)),
                         services);
}

std::vector<ContentFinding> checkLevelTable(const nlohmann::json& progression) {
    std::vector<ContentFinding> out;
    Findings findings(out);
    checkLevels(readTable(progression, kLevelFile, kLevelRoot, kLevelColumns, kLevelCount, findings), findings);
    return out;
}

std::vector<ContentFinding> checkCustomerTable(const nlohmann::json& customers) {
    std::vector<ContentFinding> out;
    Findings findings(out);
    checkCustomers(readTable(customers, kCustomerFile, kCustomerRoot, kCustomerColumns, kCustomerRowCount, findings), findings);
    return out;
}

std::vector<ContentFinding> checkContent(const nlohmann::json& progression, const nlohmann::json& customers) {
    std::vector<ContentFinding> out = checkLevelTable(progression);
    for (auto& f : checkCustomerTable(customers)) out.push_back(std::move(f));
    for (auto& f : checkAcrossTables(progression, customers)) out.push_back(std::move(f));
    return out;
}

std::vector<ContentFinding> checkContentDir(const std::filesystem::path& dir) {
    std::vector<ContentFinding> out;
    // Each file is checked on its own, so one broken file does not hide the other's faults.
    struct File {
        const char* resource;
        const char* name;
        std::vector<ContentFinding> (*check)(const nlohmann::json&);
    };
    const File files[] = {{kLevelResource, kLevelFile, checkLevelTable}, {kCustomerResource, kCustomerFile, checkCustomerTable}};
    std::optional<nlohmann::json> trees[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const File& file = files[i];
        std::string problem;
        auto tree = readTableFile(dir, file.resource, nullptr, &problem);
        if (!tree) {
            out.push_back({file.name, -1, "", problem});
            continue;
        }
        try {
            for (auto& f : file.check(*tree)) out.push_back(std::move(f));
            trees[i] = std::move(tree);
        } catch (const nlohmann::json::exception& e) {
            // The rules test each value's kind before reading it; this is the last guard.
            out.push_back({file.name, -1, "", std::string("has a value the rules cannot read: ") + e.what()});
        }
    }
    // The rules across both tables, once each reads.
    if (trees[0] && trees[1]) {
        try {
            for (auto& f : checkAcrossTables(*trees[0], *trees[1])) out.push_back(std::move(f));
        } catch (const nlohmann::json::exception& e) {
            out.push_back({kLevelFile, -1, "", std::string("has a value the rules cannot read: ") + e.what()});
        }
    }
    return out;
}

}  // namespace tables

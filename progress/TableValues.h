#pragma once
// Value conversions of the two content tables ("progression" and "customers").
// Every cell goes through here, both when the game loads the tables and when the
// content checker looks at them, so the two can never disagree about a value.
#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace tables {

// A cell that does not convert. The message names the key and the offending
// value, so a loader only has to add the resource and the record index.
class TableValueError : public std::runtime_error {
public:
    TableValueError(std::string key, std::string value, std::string reason);
    const std::string& key() const { return key_; }
    // The offending value as JSON text (shortened when long).
    const std::string& value() const { return value_; }
    // What is wrong, without the key: `12.5 is not a whole number`.
    const std::string& reason() const { return reason_; }

private:
    std::string key_;
    std::string value_;
    std::string reason_;
};

// Integer cells: a JSON integer, or a string of decimal digits with an optional
// sign. Fractions, exponents, empty or mixed text, booleans, null and anything
// outside the 32-bit signed range fail.
int toInteger(const nlohmann::json& value, std::string_view key);

// Boolean cells: JSON true/false, or the words "True"/"False" in any letter case.
bool toBoolean(const nlohmann::json& value, std::string_view key);

// Text cells ("Name"): a JSON string exactly as written. A JSON integer is taken
// as its decimal digits; any other kind of value fails.
std::string toText(const nlohmann::json& value, std::string_view key);

// The value as short JSON text, for messages.
std::string describeValue(const nlohmann::json& value);

enum class ValueKind { Integer, Boolean, Text };

using CellValue = std::variant<int, bool, std::string>;

// Converts by kind; throws TableValueError.
CellValue convert(ValueKind kind, const nlohmann::json& value, std::string_view key);

struct TableColumn {
    const char* key;
    ValueKind kind;
};

// Reads table `resource` from dir the one way the game and the content checker share:
// <resource>.json (or .txt), JSON with comments, nesting bounded. On success the text
// goes to *text when asked for; on failure nothing is returned and *problem holds one
// line without the table's name (`not valid JSON: line 3, column 9: ...`).
std::optional<nlohmann::json> readTableFile(const std::filesystem::path& dir, std::string_view resource, std::string* text,
                                            std::string* problem);

// The resources and the file names messages use for them.
inline constexpr const char* kLevelResource = "progression";
inline constexpr const char* kCustomerResource = "customers";

// The columns of each record, in the order the game reads them.
inline constexpr const char* kLevelRoot = "Level";
inline constexpr std::array<TableColumn, 5> kLevelColumns{{
    {"Customers", ValueKind::Integer},
    {"Items", ValueKind::Integer},
    {"WaitTime", ValueKind::Integer},
    {"ActivityNumber", ValueKind::Integer},
    {"LevelReward", ValueKind::Integer},
}};

inline constexpr const char* kCustomerRoot = "Customer";
inline constexpr std::array<TableColumn, 14> kCustomerColumns{{
    {"ATMCash", ValueKind::Integer},
    {"ATMPins", ValueKind::Integer},
    {"OpenAccount", ValueKind::Boolean},
    {"CollectCard", ValueKind::Boolean},
    {"ChequeCash", ValueKind::Boolean},
    {"BalanceInquiry", ValueKind::Boolean},
    {"UtilityBills", ValueKind::Boolean},
    {"CashDeposit", ValueKind::Boolean},
    {"Balance", ValueKind::Integer},
    {"AccountNumber", ValueKind::Integer},
    {"Bill", ValueKind::Integer},
    {"Cash", ValueKind::Integer},
    {"ID", ValueKind::Integer},
    {"Name", ValueKind::Text},
}};

}  // namespace tables

/*
 * Checks how a table cell, given as JSON, becomes an int, a bool or a string, and which error
 * comes out when it can't. The integer and boolean tests walk a list of cells, parse each one and
 * expect either a value or a TableValueError. The later tests cover text cells, the contents of
 * the error and the choice of converter by column kind. No state is shared between the tests.
 */
#include "progress/TableValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

using nlohmann::json;
using tables::TableValueError;

struct IntegerCase {
    const char* cell;  // JSON text of the cell
    // Empty means that the conversion has to throw.
    std::optional<int> expected;
};

TEST(TableValuesTest, IntegerCellsAcceptDecimalIntegersOnly) {
    // The int limits pass and the next value out throws: 2147483647 against 2147483648,
    // -2147483648 against -2147483649. 12.0 and 1e3 are whole in value, but the parser stores them
    // as floating point, so they are refused.
    const IntegerCase cases[] = {
        {"12", 12},
        {R"("12")", 12},
        {R"("-3")", -3},
        {R"("+7")", 7},
        {"-2147483648", std::numeric_limits<int>::min()},
        {R"("2147483647")", std::numeric_limits<int>::max()},
        {"0", 0},
        {"2147483648", std::nullopt},
        {R"("2147483648")", std::nullopt},
        {R"("-2147483649")", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {R"("99999999999999999999999999")", std::nullopt},
        {"12.5", std::nullopt},
        {"12.0", std::nullopt},
        {"1e3", std::nullopt},
        {R"("12.5")", std::nullopt},
        {R"("")", std::nullopt},
        {R"("-")", std::nullopt},
        {R"("12a")", std::nullopt},
        {R"(" 12")", std::nullopt},
        {R"("x")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const json cell = json::parse(c.cell);
        if (c.expected) {
            EXPECT_EQ(tables::toInteger(cell, "Customers"), *c.expected);
        } else {
            EXPECT_THROW(tables::toInteger(cell, "Customers"), TableValueError);
        }
    }
}

struct BooleanCase {
    const char* cell;
    std::optional<bool> expected;
};

TEST(TableValuesTest, BooleanCellsAcceptTrueAndFalseInAnyCase) {
    const BooleanCase cases[] = {
        {"true", true},      {"false", false}, {R"("true")", true}, {R"("FALSE")", false}, {R"("True")", true},
        {R"("tRuE")", true}, {R"("yes")", {}}, {R"("")", {}},       {R"(" true")", {}},    {R"("1")", {}},
        {"1", {}},           {"0", {}},        {"null", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const json cell = json::parse(c.cell);
        // Asks whether a result is expected, not what it is: for "FALSE" the optional holds false
        // yet counts as set, so the cell is compared.
        if (c.expected) {
            EXPECT_EQ(tables::toBoolean(cell, "OpenAccount"), *c.expected);
        } else {
            EXPECT_THROW(tables::toBoolean(cell, "OpenAccount"), TableValueError);
        }
    }
}

TEST(TableValuesTest, TextCellsAreTakenUnchanged) {
    EXPECT_EQ(tables::toText(json("ADA PEBBLE"), "Name"), "ADA PEBBLE");
    EXPECT_EQ(tables::toText(json(" odd  Case "), "Name"), " odd  Case ");
    EXPECT_EQ(tables::toText(json(""), "Name"), "");
    EXPECT_EQ(tables::toText(json(42), "Name"), "42");
    for (const char* cell : {"12.5", "true", "null", "{}"}) {
        SCOPED_TRACE(cell);
        EXPECT_THROW(tables::toText(json::parse(cell), "Name"), TableValueError);
    }
}

TEST(TableValuesTest, ErrorNamesTheKeyAndTheValue) {
    try {
        tables::toInteger(json(12.5), "ATMPins");
        // If nothing is thrown the test fails here, so the checks in the catch block can't be
        // skipped unnoticed.
        FAIL() << "12.5 converted";
    } catch (const TableValueError& e) {
        EXPECT_EQ(e.key(), "ATMPins");
        EXPECT_EQ(e.value(), "12.5");
        EXPECT_EQ(std::string(e.what()), "\"ATMPins\": 12.5 is not a whole number");
        EXPECT_EQ(e.reason(), "12.5 is not a whole number");
    }
    try {
        tables::toBoolean(json("yes"), "CashDeposit");
        FAIL() << "\"yes\" converted";
    } catch (const TableValueError& e) {
        EXPECT_EQ(e.key(), "CashDeposit");
        // The value is kept as JSON text, so a string cell brings its quotes along.
        EXPECT_EQ(e.value(), "\"yes\"");
        EXPECT_NE(std::string(e.what()).find("\"CashDeposit\""), std::string::npos);
    }
}

TEST(TableValuesTest, LongValuesAreShortenedInMessages) {
    const std::string longText(500, 'x');
    try {
        tables::toInteger(json(longText), "ID");
        FAIL() << "converted";
    } catch (const TableValueError& e) {
        EXPECT_LE(e.value().size(), 40u);
        EXPECT_LT(std::string(e.what()).size(), 100u);
    }
}

TEST(TableValuesTest, ConvertFollowsTheColumnKind) {
    // std::get throws when the variant holds another type, so these lines check the kind as well
    // as the value: "5" becomes the int 5 for Integer and stays text for Text.
    EXPECT_EQ(std::get<int>(tables::convert(tables::ValueKind::Integer, json("5"), "Items")), 5);
    EXPECT_TRUE(std::get<bool>(tables::convert(tables::ValueKind::Boolean, json("TRUE"), "CollectCard")));
    EXPECT_EQ(std::get<std::string>(tables::convert(tables::ValueKind::Text, json("5"), "Name")), "5");
    EXPECT_THROW(tables::convert(tables::ValueKind::Boolean, json(5), "CollectCard"), TableValueError);
}

}  // namespace

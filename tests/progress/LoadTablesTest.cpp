/*
 * Loads the level and customer tables from JSON and checks the rows, the conversions and the log
 * lines that result. Apart from the check of the shipped tables, a test writes progression.json
 * and customers.json to a temporary directory, points a ContentDir at it and then calls
 * GameStats::LoadTables, so the ContentDir has to exist before the load. The fixture's column
 * helpers turn the rows into vectors for comparison. Two kinds of trouble are kept apart: a record
 * that cannot be read stops the load with an error, while a broken content rule only gives a
 * warning.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/GameTestSupport.h"
#include "core/SessionAccess.h"
#include "engine/content/Resources.h"
#include "engine/base/Log.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"

namespace {

using nlohmann::json;

// Holds the log and the tables for a whole test, so a test that loads more than once must clear
// the log itself, while the tables are left for LoadTables to empty.
class LoadTablesTest : public ::testing::Test {
protected:
    game_test::FreshRun run;
    engine::LogCapture log;
    GameTables tables;

    template <class T>
    std::vector<T> levels(T LevelRow::*field) const {
        // Picks one field from every row by member pointer, so that comparing one vector checks
        // values, order and row count together.
        return game_test::levelColumn(tables, field);
    }
    template <class T>
    std::vector<T> customers(T CustomerRow::*field) const {
        return game_test::customerColumn(tables, field);
    }
};

// The arguments are pasted in as raw JSON: "3" gives a number, "\"4\"" a text and "12.5" a
// fraction. This is how the tests choose the type of a cell as well as its value.
std::string levelRecord(const std::string& customers = "3", const std::string& items = "2", const std::string& wait = "25") {
    return R"({"Customers": )" + customers + R"(, "Items": )" + items + R"(, "WaitTime": )" + wait +
           R"(, "ActivityNumber": 1, "LevelReward": 40})";
}

// Besides the two flags passed in, the fixed cells mix types on purpose: the PIN is text, and two
// flags are words in different letter case. Each test that loads this record therefore relies on
// those conversions too.
std::string customerRecord(const std::string& openAccount = "true", const std::string& collectCard = "false") {
    return R"({"ATMCash": 120, "ATMPins": "4821", "OpenAccount": )" + openAccount + R"(, "CollectCard": )" + collectCard +
           R"(, "ChequeCash": false, "BalanceInquiry": "False", "UtilityBills": "TRUE", "CashDeposit": false,
               "Balance": 900, "AccountNumber": 123456, "Bill": 45, "Cash": 60, "ID": 777, "Name": "ANNA  LEE"})";
}

TEST_F(LoadTablesTest, ShippedTablesFillEveryColumnEntryKFromRecordK) {
    GameStats::LoadTables(tables);
    // The shipped content must pass without even a warning about a content rule.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;

    // The expected values come from parsing the same resources again, so editing the shipped
    // numbers does not break this test, though changing the 60 records does.
    json levels = engine::parseJsonWithComments(*engine::Resources::loadText("progression"))["Level"];
    json customers = engine::parseJsonWithComments(*engine::Resources::loadText("customers"))["Customer"];
    ASSERT_EQ(levels.size(), 60u);
    ASSERT_EQ(customers.size(), 60u);

    // Pairs a JSON key with its column, as the names often differ: "WaitTime" fills customerTime
    // and "Cash" fills customerCash.
    struct IntColumn {
        const char* key;
        std::vector<int> column;
    };
    // The this-> is needed because the local JSON variables levels and customers hide the helpers
    // of the same name.
    const IntColumn levelColumns[] = {
        {"Customers", this->levels(&LevelRow::customerCount)}, {"Items", this->levels(&LevelRow::customerItemCount)},
        {"WaitTime", this->levels(&LevelRow::customerTime)},   {"ActivityNumber", this->levels(&LevelRow::activityNumber)},
        {"LevelReward", this->levels(&LevelRow::levelReward)},
    };
    for (const auto& c : levelColumns) {
        // The sizes must match before the loop, which indexes both sides with the same k.
        ASSERT_EQ(c.column.size(), levels.size()) << c.key;
        for (size_t k = 0; k < levels.size(); ++k) EXPECT_EQ(c.column[k], levels[k][c.key].get<int>()) << c.key << k;
    }
    const IntColumn customerInts[] = {
        {"ATMCash", this->customers(&CustomerRow::atmCash)}, {"ATMPins", this->customers(&CustomerRow::atmPins)},
        {"Balance", this->customers(&CustomerRow::balance)}, {"AccountNumber", this->customers(&CustomerRow::accountNumber)},
        {"Bill", this->customers(&CustomerRow::bill)},       {"Cash", this->customers(&CustomerRow::customerCash)},
        {"ID", this->customers(&CustomerRow::id)},
    };
    for (const auto& c : customerInts) {
        ASSERT_EQ(c.column.size(), customers.size()) << c.key;
        // get<int>() throws on a JSON string, so this comparison also needs the shipped numbers to
        // be written as numbers, although the loader accepts text.
        for (size_t k = 0; k < customers.size(); ++k) EXPECT_EQ(c.column[k], customers[k][c.key].get<int>()) << c.key << k;
    }
    struct BoolColumn {
        const char* key;
        std::vector<bool> column;
    };
    const BoolColumn customerFlags[] = {
        {"OpenAccount", this->customers(&CustomerRow::openAccount)},
        {"CollectCard", this->customers(&CustomerRow::collectCard)},
        {"ChequeCash", this->customers(&CustomerRow::chequeCash)},
        {"BalanceInquiry", this->customers(&CustomerRow::balanceInquiry)},
        {"UtilityBills", this->customers(&CustomerRow::utilityBills)},
        {"CashDeposit", this->customers(&CustomerRow::cashDeposit)},
    };
    for (const auto& c : customerFlags) {
        ASSERT_EQ(c.column.size(), customers.size()) << c.key;
        // get<bool>() likewise accepts only a real JSON boolean, not the words the loader
        // understands.
        for (size_t k = 0; k < customers.size(); ++k) EXPECT_EQ(c.column[k], customers[k][c.key].get<bool>()) << c.key << k;
    }
    const auto names = this->customers(&CustomerRow::name);
    ASSERT_EQ(names.size(), customers.size());
    for (size_t k = 0; k < customers.size(); ++k) EXPECT_EQ(names[k], customers[k]["Name"].get<std::string>());
}

TEST_F(LoadTablesTest, NumbersAsTextAndFlagsAsWordsConvert) {
    game_test::TempDir dir;
    dir.write("progression.json", R"({ "Level": [ )" + levelRecord("\"4\"", "1", "25") + " ] }");
    dir.write("customers.json",
              R"({ "Customer": [ )" + customerRecord("true", "false") + ", " + customerRecord("\"true\"", "\"TRUE\"") + " ] }");
    // Declared after dir, so it is destroyed first, while the directory it points at still exists.
    game_test::ContentDir content(dir.path());

    GameStats::LoadTables(tables);
    // A two-row table breaks content rules (warnings), but every cell converts.
    for (const auto& l : log.lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
    EXPECT_EQ(levels(&LevelRow::customerCount), std::vector<int>{4});
    EXPECT_EQ(levels(&LevelRow::customerTime), std::vector<int>{25});
    EXPECT_EQ(customers(&CustomerRow::openAccount), (std::vector<bool>{true, true})) << "a JSON boolean and the text \"true\"";
    EXPECT_EQ(customers(&CustomerRow::collectCard), (std::vector<bool>{false, true}));
    // Both records carry the word "False", which must give false and not count as true for being a
    // text with something in it.
    EXPECT_EQ(customers(&CustomerRow::balanceInquiry), (std::vector<bool>{false, false}));
    EXPECT_EQ(customers(&CustomerRow::utilityBills), (std::vector<bool>{true, true}));
    // The PIN is the text "4821" in the file and a number in the row.
    EXPECT_EQ(customers(&CustomerRow::atmPins), (std::vector<int>{4821, 4821}));
    EXPECT_EQ(customers(&CustomerRow::name), (std::vector<std::string>{"ANNA  LEE", "ANNA  LEE"})) << "names are taken unchanged";
}

TEST_F(LoadTablesTest, AFailureStopsTheLoadKeepsTheWholeRowsReadAndNamesResourceRecordAndKey) {
    // The fragments in logged must all be found in one error line: the resource, then the record
    // and key where there is one.
    struct Case {
        const char* name;
        std::optional<std::string> progression;  // nullopt: no such file
        std::optional<std::string> customers;
        std::vector<std::string> logged;
        size_t levelRows, customerRows;  // a record that stops the load leaves no row
    };
    const std::string twoCustomers = R"({ "Customer": [ )" + customerRecord() + ", " + customerRecord() + " ] }";
    const std::string twoLevels = R"({ "Level": [ )" + levelRecord() + ", " + levelRecord() + " ] }";
    // Records count from 0 and levels load before customers. In "fraction", record 0 is kept and
    // record 1 stops at 12.5, which leaves 1 level and no customers. In "bad flag" both levels are
    // in and the second customer fails, which leaves 2 and 1.
    const Case cases[] = {
        {"fraction",
         R"({ "Level": [ )" + levelRecord() + ", " + levelRecord("3", "12.5") + " ] }",
         twoCustomers,
         {"\"progression\"", "record 1", "\"Items\"", "12.5"},
         1,
         0},
        {"missing key",
         R"({ "Level": [ {"Customers": 3, "Items": 2, "ActivityNumber": 1, "LevelReward": 4} ] })",
         twoCustomers,
         {"\"progression\"", "record 0", "missing key \"WaitTime\""},
         0,
         0},
        {"missing resource", std::nullopt, twoCustomers, {"\"progression\"", "missing"}, 0, 0},
        {"not JSON", "{ \"Level\": [ ", twoCustomers, {"\"progression\"", "not valid JSON"}, 0, 0},
        {"no root key", R"({ "Levels": [] })", twoCustomers, {"\"progression\"", "no \"Level\" list"}, 0, 0},
        {"record not an object", R"({ "Level": [ 5 ] })", twoCustomers, {"\"progression\"", "record 0"}, 0, 0},
        {"bad flag",
         twoLevels,
         R"({ "Customer": [ )" + customerRecord() + ", " + customerRecord("true", "\"yes\"") + " ] }",
         {"\"customers\"", "record 1", "\"CollectCard\"", "yes"},
         2,
         1},
        {"customers missing", twoLevels, std::nullopt, {"\"customers\"", "missing"}, 2, 0},
        {"customer root missing", twoLevels, R"([])", {"\"customers\"", "no \"Customer\" list"}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run, log and directory are new for each case, but tables is not. "bad flag" leaves
        // one customer behind and the next case expects 0, so the counts also depend on LoadTables
        // emptying the tables.
        game_test::FreshRun fresh;
        log.clear();
        game_test::TempDir dir;
        // Without a value no file is written, which is what the "missing" cases need.
        if (c.progression) dir.write("progression.json", *c.progression);
        if (c.customers) dir.write("customers.json", *c.customers);
        game_test::ContentDir content(dir.path());

        GameStats::LoadTables(tables);

        EXPECT_EQ(tables.levels.size(), c.levelRows);
        EXPECT_EQ(tables.customers.size(), c.customerRows);
        const engine::LogLine* line = nullptr;
        for (const auto& l : log.lines())
            if (l.level == engine::LogLevel::Error && l.text.find("table") != std::string::npos) line = &l;
        // Stops the case here, since the next check dereferences the pointer.
        ASSERT_NE(line, nullptr) << "one error about the table";
        for (const auto& fragment : c.logged) EXPECT_NE(line->text.find(fragment), std::string::npos) << line->text;
    }
}

TEST_F(LoadTablesTest, ContentRuleFindingsAreLoggedOneLineEachWhileTheGamePlaysOn) {
    // What the content checker refuses, the game names at start, and still loads every
    // row: here a comment the checker once refused, and a row of the 2-service group
    // that asks for 4 services, which also leaves the shorter of the 2-service levels too little time.
    json customers = engine::parseJsonWithComments(*engine::Resources::loadText("customers"));
    // A reference into the document, so the edits below end up in the file dumped from it. Record
    // 6 is the first of rows 6-19, which must ask for exactly 2 services.
    json& row = customers["Customer"][6];
    // Four flags on and the other two off: all six are set, so the count is 4 whatever the shipped
    // row held.
    for (const char* key : {"OpenAccount", "CollectCard", "CashDeposit", "ChequeCash"}) row[key] = true;
    for (const char* key : {"UtilityBills", "BalanceInquiry"}) row[key] = false;
    game_test::TempDir dir;
    // Both files start with a comment, one in each style, which must produce neither an error nor
    // a finding.
    dir.write("progression.json", "// levels\n" + *engine::Resources::loadText("progression"));
    dir.write("customers.json", "/* customers */ " + customers.dump(1));
    game_test::ContentDir content(dir.path());

    GameStats::LoadTables(tables);
    // Exactly two lines, with the customer finding first; the checks below go by that order.
    ASSERT_EQ(log.lines().size(), 2u) << log.lines().front().text;
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, engine::LogLevel::Warning) << line.text;
    EXPECT_EQ(log.lines()[0].text, "content: customers.json record 6: asks for 4 services; rows 6-19 must ask for exactly 2");
    // rfind from position 0 returns 0 only if the text starts with this prefix, so the rest of the
    // message is left open.
    EXPECT_EQ(
        log.lines()[1].text.rfind("content: progression.json record 23 \"WaitTime\": must be at least 74 s at a casual pace", 0),
        0u)
        << log.lines()[1].text;
    EXPECT_EQ(tables.customers.size(), 60u);
    EXPECT_EQ(tables.levels.size(), 60u);
    // The checker reads the same files the same way.
    const auto findings = tables::checkContentDir(dir.path());
    // The sizes must agree before the loop uses one index for both lists. Each finding has to
    // equal its log line word for word after the "content: " prefix, and in the same order.
    ASSERT_EQ(findings.size(), 2u);
    for (size_t i = 0; i < findings.size(); ++i) EXPECT_EQ("content: " + findings[i].text(), log.lines()[i].text);
}

TEST_F(LoadTablesTest, ASecondLoadStartsFromEmptyTables) {
    game_test::TempDir dir;
    // Two different customer counts, 3 and 5, make the order of the rows visible as well as their
    // number.
    dir.write("progression.json", R"({ "Level": [ )" + levelRecord("3") + ", " + levelRecord("5") + " ] }");
    dir.write("customers.json", R"({ "Customer": [ )" + customerRecord() + " ] }");
    game_test::ContentDir content(dir.path());

    GameStats::LoadTables(tables);
    // Loads into the same object again. If rows were appended, the column would read 3, 5, 3, 5
    // and there would be two customers.
    GameStats::LoadTables(tables);
    // A later runtime of the same process loads the same rows, not a second copy of them.
    EXPECT_EQ(levels(&LevelRow::customerCount), (std::vector<int>{3, 5}));
    EXPECT_EQ(tables.customers.size(), 1u);
}

}  // namespace

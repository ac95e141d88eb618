/*
 * Checks the rules for the level and customer tables by starting from the shipped files, breaking
 * one thing in a copy and looking for the finding that names the right file, record and key. Most
 * tests pass JSON in memory to checkContent, while the file tests write damaged files to a scratch
 * folder and go through checkContentDir. The expected numbers rest on the shipped tables, so a
 * change to that content can require changes here. The last tests cover fewestNotes, the smallest
 * number of notes that makes an amount, against known cases and a brute-force count.
 */
#include "progress/ContentRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using nlohmann::json;
using tables::ContentFinding;

// A file that cannot be opened leaves the text empty, and json::parse throws on that, so a wrong
// content folder fails the test at once.
json readShipped(const char* file) {
    std::ifstream in(std::filesystem::path(TR_CONTENT_DIR) / file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Puts each finding on a line of its own. It serves as the failure message and, in the name-length
// test, as one text to search.
std::string listed(const std::vector<ContentFinding>& findings) {
    std::string out;
    for (const auto& f : findings) out += "  " + f.text() + "\n";
    return out;
}

// Holds both shipped tables, parsed again for each test, so a test may edit its members in place
// without affecting the next one.
class ContentRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        levels = readShipped(tables::kLevelFile);
        customers = readShipped(tables::kCustomerFile);
    }
    // Returns a reference into the table, so assigning to it edits the fixture's copy. Records
    // count from 0. An index past the end would make the JSON array grow with nulls instead of
    // failing, so k has to be in range.
    json& level(int k) { return levels["Level"][static_cast<std::size_t>(k)]; }
    json& customer(int k) { return customers["Customer"][static_cast<std::size_t>(k)]; }

    json levels;
    json customers;
};

TEST_F(ContentRulesTest, ShippedTablesAreClean) {
    // Reads the files through the checker's own path, not through the copies held by the fixture,
    // so loading is covered too.
    const auto findings = tables::checkContentDir(TR_CONTENT_DIR);
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST_F(ContentRulesTest, ShippedCurveResetsAtTheFamilyBoundary) {
    // The first bank level is easier than the last ATM level; that is allowed.
    EXPECT_LT(level(20)["Customers"].get<int>(), level(19)["Customers"].get<int>());
    EXPECT_TRUE(tables::checkContent(levels, customers).empty());
}

// One deliberate fault and the finding it must cause. The edit and the expectation sit together,
// so a new rule needs only one more row in the table.
struct Breakage {
    const char* what;
    // Gets both tables, since a row may change either. It works on copies that the loop makes
    // afresh for each case.
    std::function<void(json& levels, json& customers)> apply;
    const char* file;
    // Counts from 0, or is -1 when the fault belongs to the whole file, as with a missing root
    // key.
    int record;
    // Empty when the fault concerns the record as a whole, such as a wrong number of services, and
    // not one cell.
    const char* key;
    const char* fragment;  // part of the message
};

// Free functions, because the lambdas in the table of cases capture nothing and cannot reach the
// fixture's level() and customer(). They return references, so the lambdas can assign through
// them.
json& at(json& table, const char* root, int k) { return table[root][static_cast<std::size_t>(k)]; }
json& lv(json& t, int k) { return at(t, "Level", k); }
json& cu(json& t, int k) { return at(t, "Customer", k); }

// Switches on the first service that is off, which takes a row from two services to three. It
// expects real booleans in the row, and a row with every service on is left as it is.
void addService(json& row) {
    for (const char* key : tables::kServiceKeys)
        if (!row[key].get<bool>()) {
            row[key] = true;
            return;
        }
}

TEST_F(ContentRulesTest, EachBreakageIsReportedAtItsRecordAndKey) {
    const char* L = tables::kLevelFile;
    const char* C = tables::kCustomerFile;
    const Breakage cases[] = {
        // Structure and conversions.
        {"root key missing",
         [](json& l, json&) {
             // Moves the records under another root name. They are still present, so what the
             // checker has to notice is the name.
             l = json{{"Levels", l["Level"]}};
         },
         L, -1, "Level", "missing"},
        {"one customer short", [](json&, json& c) { c["Customer"].erase(59); }, C, -1, "Customer", "must hold 60"},
        {"record not an object", [](json&, json& c) { cu(c, 4) = 5; }, C, 4, "", "JSON object"},
        {"missing key", [](json&, json& c) { cu(c, 20).erase("ID"); }, C, 20, "ID", "is missing"},
        {"misspelt key", [](json& l, json&) { lv(l, 0)["Custmers"] = 2; }, L, 0, "Custmers", "not a column"},
        {"12.5 as an integer", [](json& l, json&) { lv(l, 3)["Customers"] = 12.5; }, L, 3, "Customers",
         "12.5 is not a whole number"},
        {"digits with a letter", [](json&, json& c) { cu(c, 8)["AccountNumber"] = "12345a"; }, C, 8, "AccountNumber",
         "not a decimal integer"},
        {"yes as a flag", [](json&, json& c) { cu(c, 0)["OpenAccount"] = "yes"; }, C, 0, "OpenAccount", "not True or False"},
        // Customer rows.
        {"three services in the two-service group", [](json&, json& c) { addService(cu(c, 6)); }, C, 6, "",
         "must ask for exactly 2"},
        {"no service in the one-service group",
         [](json&, json& c) {
             // Clears every service flag, so the row asks for none whichever one it had.
             for (const char* key : tables::kServiceKeys) cu(c, 2)[key] = false;
         },
         C, 2, "", "exactly 1"},
        {"PIN with a leading zero", [](json&, json& c) { cu(c, 3)["ATMPins"] = "0123"; }, C, 3, "ATMPins",
         "without a leading zero"},
        {"five-digit PIN", [](json&, json& c) { cu(c, 3)["ATMPins"] = 12345; }, C, 3, "ATMPins", "4 digits"},
        {"lower-case name", [](json&, json& c) { cu(c, 12)["Name"] = "Ada Pebble"; }, C, 12, "Name", "capital letters"},
        {"name with a digit", [](json&, json& c) { cu(c, 12)["Name"] = "R2 UNIT"; }, C, 12, "Name", "capital letters"},
        {"name too long", [](json&, json& c) { cu(c, 13)["Name"] = "BARTHOLOMEW BIGGS"; }, C, 13, "Name", "3 to 12 characters"},
        {"two spaces in a name", [](json&, json& c) { cu(c, 14)["Name"] = "ADA  PEBBLE"; }, C, 14, "Name", "two in a row"},
        {"trailing space in a name", [](json&, json& c) { cu(c, 14)["Name"] = "ADA PEBBLE "; }, C, 14, "Name",
         "end with a space"},
        {"same name twice", [](json&, json& c) { cu(c, 9)["Name"] = cu(c, 2)["Name"]; }, C, 9, "Name",
         "repeats the name of record 2"},
        {"deposit the notes cannot make", [](json&, json& c) { cu(c, 7)["Bill"] = 255; }, C, 7, "Bill", "counter notes"},
        {"deposit of nothing", [](json&, json& c) { cu(c, 7)["Bill"] = 0; }, C, 7, "Bill", "counter notes"},
        {"payout needing too many taps", [](json&, json& c) { cu(c, 7)["Cash"] = 990; }, C, 7, "Cash", "at most 8"},
        {"ATM amount the notes cannot make", [](json&, json& c) { cu(c, 30)["ATMCash"] = 1010 + 5; }, C, 30, "ATMCash",
         "ATM notes"},
        {"ATM amount of three digits", [](json&, json& c) { cu(c, 30)["ATMCash"] = 900; }, C, 30, "ATMCash", "4 or 5 digits"},
        {"ATM amount of six digits", [](json&, json& c) { cu(c, 30)["ATMCash"] = "100000"; }, C, 30, "ATMCash", "4 or 5 digits"},
        {"short account number", [](json&, json& c) { cu(c, 31)["AccountNumber"] = 12345; }, C, 31, "AccountNumber", "6 digits"},
        {"long ID", [](json&, json& c) { cu(c, 32)["ID"] = 123456; }, C, 32, "ID", "5 digits"},
        {"negative balance", [](json&, json& c) { cu(c, 33)["Balance"] = -1; }, C, 33, "Balance", "negative"},
        // Level records.
        {"too many items", [](json& l, json&) { lv(l, 19)["Items"] = 6; }, L, 19, "Items", "1 to 5"},
        {"no items", [](json& l, json&) { lv(l, 0)["Items"] = 0; }, L, 0, "Items", "1 to 5"},
        {"items in a bank level", [](json& l, json&) { lv(l, 30)["Items"] = 2; }, L, 30, "Items", "no shop"},
        {"services in an ATM level", [](json& l, json&) { lv(l, 4)["ActivityNumber"] = 2; }, L, 4, "ActivityNumber",
         "no services"},
        {"four services in a tutorial level", [](json& l, json&) { lv(l, 24)["ActivityNumber"] = 4; }, L, 24, "ActivityNumber",
         "tutorial"},
        {"seven services", [](json& l, json&) { lv(l, 59)["ActivityNumber"] = 7; }, L, 59, "ActivityNumber", "1 to 6"},
        {"no customers", [](json& l, json&) { lv(l, 0)["Customers"] = 0; }, L, 0, "Customers", "1 to 6"},
        {"more customers than figures", [](json& l, json&) { lv(l, 59)["Customers"] = 7; }, L, 59, "Customers", "1 to 6"},
        {"no reward", [](json& l, json&) { lv(l, 0)["LevelReward"] = 0; }, L, 0, "LevelReward", "coins"},
        {"ATM time too short", [](json& l, json&) { lv(l, 19)["WaitTime"] = 20; }, L, 19, "WaitTime", "at least 28"},
        {"bank time too short for six services", [](json& l, json&) { lv(l, 59)["WaitTime"] = 100; }, L, 59, "WaitTime",
         "at least 108"},
        // Above the flat floor per service, yet too tight for a casual player's taps and keys.
        {"four services the floor allows, too tight at a casual pace", [](json& l, json&) { lv(l, 40)["WaitTime"] = 73; }, L, 40,
         "WaitTime", "at a casual pace: customer row"},
        {"one service at the floor, too tight at a casual pace",
         [](json& l, json&) {
             // Level 21 is lowered together with level 20. Otherwise it would have more time than
             // the level before it, and the curve rule would add a finding that has nothing to do
             // with this case.
             lv(l, 20)["WaitTime"] = 18;
             lv(l, 21)["WaitTime"] = 18;
         },
         L, 20, "WaitTime", "20% of the timer must be left (is 18)"},
        // The curve.
        {"more time than the level before, same tier",
         [](json& l, json&) { lv(l, 27)["WaitTime"] = lv(l, 26)["WaitTime"].get<int>() + 5; }, L, 27, "WaitTime",
         "longer than level 26"},
        {"fewer customers than the level before, same tier",
         [](json& l, json&) { lv(l, 9)["Customers"] = lv(l, 8)["Customers"].get<int>() - 1; }, L, 9, "Customers",
         "fewer than level 8"},
        {"tier falls back", [](json& l, json&) { lv(l, 33)["ActivityNumber"] = 3; }, L, 33, "ActivityNumber",
         "lower than level 32"},
        {"step up in tier with far less work", [](json& l, json&) { lv(l, 32)["Customers"] = 1; }, L, 32, "Customers",
         "less work"},
        {"reward drops", [](json& l, json&) { lv(l, 40)["LevelReward"] = 10; }, L, 40, "LevelReward", "lower than level 39"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for each case, so that faults do not pile up from one row to the next.
        json l = levels, cs = customers;
        c.apply(l, cs);
        const auto findings = tables::checkContent(l, cs);
        // One fault may cause several findings, so it is enough that one of them matches on file,
        // record, key and part of the message. The others are shown when none does.
        bool found = false;
        for (const auto& f : findings)
            found = found || (f.file == c.file && f.record == c.record && f.key == c.key &&
                              f.message.find(c.fragment) != std::string::npos);
        EXPECT_TRUE(found) << "expected " << c.file << " record " << c.record << " \"" << c.key << "\" ~ " << c.fragment
                           << "\ngot:\n"
                           << listed(findings);
    }
}

// The counter draws a customer's name and amounts from any row, so the slowest of them
// anywhere in the customer table sets every bank level's casual pace.
TEST_F(ContentRulesTest, CasualPaceFollowsTheSlowestDetailsInTheCustomerTable) {
    // One flag per service, with just one of them on, so the time measured is that of a single
    // deposit.
    const std::array<bool, 6> deposit{false, false, true, false, false, false};
    const double shipped = tables::casualCustomerSeconds(customers, deposit);
    json moreNotes = customers;
    cu(moreNotes, 7)["Bill"] = 800;  // eight notes of 100 to count in, in one row only
    EXPECT_GT(tables::casualCustomerSeconds(moreNotes, deposit), shipped);

    // Four-letter names, all different: a level too tight for the shipped names fits.
    json shortNames = customers;
    // The first and last letters together encode k: 0 gives AABA, 27 gives BABB and 59 gives HABC.
    // The names have to differ because a repeated name is a finding in itself.
    for (int k = 0; k < tables::kCustomerRowCount; ++k)
        cu(shortNames, k)["Name"] = std::string{char('A' + k % 26), 'A', 'B', char('A' + k / 26)};
    EXPECT_LT(tables::casualCustomerSeconds(shortNames, deposit), shipped);
    json tight = levels;
    // 73 s passes the flat minimum per service but not the casual pace computed from the shipped
    // names. Only the customer table changes between the two checks below.
    lv(tight, 40)["WaitTime"] = 73;
    // Looks at level 40 alone, so findings about other records do not decide the outcome.
    auto atLevel40 = [](const std::vector<ContentFinding>& findings) {
        for (const auto& f : findings)
            if (f.file == tables::kLevelFile && f.record == 40) return true;
        return false;
    };
    EXPECT_TRUE(atLevel40(tables::checkContent(tight, customers)));
    const auto findings = tables::checkContent(tight, shortNames);
    EXPECT_FALSE(atLevel40(findings)) << listed(findings);
}

TEST_F(ContentRulesTest, OtherSpellingsTheLoaderAcceptsPass) {
    // Row 0 asks for an account opening; written as a string it still counts.
    ASSERT_TRUE(customer(0)["OpenAccount"].get<bool>());
    // If the text were not understood as true, the row would ask for one service fewer and the
    // service-count rule would report it.
    customer(0)["OpenAccount"] = "TRUE";
    customer(0)["CollectCard"] = "false";
    // Keeps the number and changes only its JSON type from integer to string, as does the wait
    // time below.
    customer(1)["ID"] = std::to_string(customer(1)["ID"].get<int>());
    level(5)["WaitTime"] = std::to_string(level(5)["WaitTime"].get<int>());
    const auto findings = tables::checkContent(levels, customers);
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

TEST_F(ContentRulesTest, EveryBadCellOfARecordIsReported) {
    // Replaces the whole record, so every column not named here is missing. Of the two that
    // remain, one has a value of the wrong kind and the other breaks the naming rule.
    customer(10) = json{{"ATMCash", 12.5}, {"Name", "x"}};
    const auto findings = tables::checkContent(levels, customers);
    int atRecord = 0;
    // Findings elsewhere are left out of the count. A checker that stopped at the first bad cell
    // would give 1 here.
    for (const auto& f : findings) atRecord += f.record == 10 ? 1 : 0;
    // 12 missing keys, the fraction and the name.
    EXPECT_EQ(atRecord, 14) << listed(findings);
}

// The extremes of an int in every integer column, in a bank level (the rules that
// multiply) and an ATM level, and in a customer row: a finding (or a fine value), never
// an overflow.
TEST_F(ContentRulesTest, TheExtremesOfEveryIntegerColumnAreFindingsNotOverflows) {
    for (const auto& column : tables::kLevelColumns) {
        for (int extreme : {INT_MIN, INT_MAX}) {
            // Level 5 is an ATM level and level 30 a bank level, so both sets of rules meet the
            // extreme values.
            for (int k : {5, 30}) {
                SCOPED_TRACE(std::string(column.key) + " = " + std::to_string(extreme) + " in level " + std::to_string(k));
                json broken = levels;
                broken["Level"][static_cast<std::size_t>(k)][column.key] = extreme;
                // No level column has room for either extreme, so at least one finding is due in
                // each combination.
                EXPECT_FALSE(tables::checkContent(broken, customers).empty());
            }
        }
    }
    for (const auto& column : tables::kCustomerColumns) {
        // Flags and texts have no integer range to test.
        if (column.kind != tables::ValueKind::Integer) continue;
        for (int extreme : {INT_MIN, INT_MAX}) {
            SCOPED_TRACE(std::string(column.key) + " = " + std::to_string(extreme));
            json broken = customers;
            broken["Customer"][3][column.key] = extreme;
            // A balance has a lower limit only: INT_MAX is accepted, while INT_MIN is reported as
            // negative.
            const bool allowed = std::string_view(column.key) == "Balance" && extreme == INT_MAX;  // any balance goes
            // Checks both directions. The allowed value must give no finding at all, and every
            // other one must give at least one.
            EXPECT_EQ(tables::checkContent(levels, broken).empty(), allowed);
        }
    }
}

TEST_F(ContentRulesTest, NameLengthsAreCountedInCharacters) {
    // Twelve characters, fourteen bytes: refused for its letters, not for its length.
    customer(3)["Name"] = "ÉMILE ZÖLLER";
    const auto findings = tables::checkCustomerTable(customers);
    // Exactly one finding is the point here: counting the 14 bytes against the limit of 12 would
    // add a second one about length.
    ASSERT_EQ(findings.size(), 1u) << listed(findings);
    EXPECT_NE(findings[0].message.find("capital letters"), std::string::npos) << findings[0].message;
    // Each of these letters takes two bytes in UTF-8, so a count of bytes would report 26 and not
    // 13.
    customer(3)["Name"] = "ÉÉÉÉÉÉÉÉÉÉÉÉÉ";
    EXPECT_NE(listed(tables::checkCustomerTable(customers)).find("has 13"), std::string::npos);
}

TEST(ContentFindingTest, TextNamesFileRecordAndKey) {
    // The record is left out of the text when it is -1 and the key when it is empty. The four
    // checks go through each combination of the two.
    EXPECT_EQ((ContentFinding{"customers.json", 12, "Name", "must be capital letters"}.text()),
              "customers.json record 12 \"Name\": must be capital letters");
    EXPECT_EQ((ContentFinding{"customers.json", 6, "", "asks for 3 services"}.text()),
              "customers.json record 6: asks for 3 services");
    EXPECT_EQ((ContentFinding{"progression.json", -1, "Level", "root key is missing"}.text()),
              "progression.json \"Level\": root key is missing");
    EXPECT_EQ((ContentFinding{"progression.json", -1, "", "is not valid JSON"}.text()), "progression.json: is not valid JSON");
}

TEST(ContentFilesTest, UnreadableAndBrokenFilesAreFindingsOfTheirOwn) {
    const auto dir = std::filesystem::path(TR_BINARY_DIR) / "content-rules-test";
    // Clears what an interrupted earlier run may have left, since the first check needs a folder
    // without either file.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    auto missing = tables::checkContentDir(dir);
    // One finding for each file, with the level file first. The checks that follow rely on this
    // order when they index the list.
    ASSERT_EQ(missing.size(), 2u) << listed(missing);
    EXPECT_NE(missing[0].text().find("progression.json: cannot be read"), std::string::npos);
    EXPECT_NE(missing[1].text().find("customers.json: cannot be read"), std::string::npos);

    // A broken level file must not hide the customer file's faults.
    std::ofstream(dir / tables::kLevelFile) << "{\"Level\": [";
    json customers = readShipped(tables::kCustomerFile);
    // Three digits instead of four: a fault that can be found in the customer table alone, without
    // the level table.
    customers["Customer"][3]["ATMPins"] = 123;
    std::ofstream(dir / tables::kCustomerFile) << customers.dump();
    auto broken = tables::checkContentDir(dir);
    ASSERT_EQ(broken.size(), 2u) << listed(broken);
    EXPECT_EQ(broken[0].file, tables::kLevelFile);
    EXPECT_NE(broken[0].message.find("not valid JSON"), std::string::npos);
    EXPECT_EQ(broken[1].file, tables::kCustomerFile);
    EXPECT_EQ(broken[1].record, 3);
    EXPECT_EQ(broken[1].key, "ATMPins");

    // The rule across both files holds once both read.
    json levels = readShipped(tables::kLevelFile);
    // The minimum of 75 s for this level comes from the customer table, so this fault can only be
    // seen when both files have been read.
    levels["Level"][40]["WaitTime"] = 73;
    std::ofstream(dir / tables::kLevelFile) << levels.dump();
    std::ofstream(dir / tables::kCustomerFile) << readShipped(tables::kCustomerFile).dump();
    auto tight = tables::checkContentDir(dir);
    ASSERT_EQ(tight.size(), 1u) << listed(tight);
    // Searching backwards from position 0 can match only at the start, so this tests that the text
    // begins with the given words.
    EXPECT_EQ(tight[0].text().rfind("progression.json record 40 \"WaitTime\": must be at least 75 s at a casual pace", 0), 0u)
        << tight[0].text();

    // Faults the JSON library raises past parsing, and nesting past the bound, are the
    // same kind of finding, with the position.
    std::ofstream(dir / tables::kLevelFile) << "{ \"Level\": [ { \"WaitTime\": 1e400 } ] }";
    // The first bracket stands in column 15, so column 114 is the hundredth. The reader has to
    // stop there and not follow all 100000 levels down.
    std::ofstream(dir / tables::kCustomerFile) << "{ \"Customer\": " << std::string(100000, '[') << " }";
    auto refused = tables::checkContentDir(dir);
    ASSERT_EQ(refused.size(), 2u) << listed(refused);
    EXPECT_EQ(refused[0].text(),
              "progression.json: not valid JSON: line 1, column 28 (at /Level/0/WaitTime): number 1e400 is too large");
    EXPECT_NE(refused[1].text().find("customers.json: not valid JSON: line 1, column 114 (at /Customer/0/"), std::string::npos)
        << refused[1].text();
    std::filesystem::remove_all(dir);
}

TEST(FewestNotesTest, CountsTapsOrRefuses) {
    struct Case {
        int amount;
        std::vector<int> notes;
        // Empty when the amount cannot be made from the notes, and also for zero and negative
        // amounts.
        std::optional<int> expected;
    };
    // 380 takes three notes of 100 and one each of 50, 20 and 10, which is 6. For 1010 without a
    // 10, ten notes of 100 leave a rest that cannot be paid, so the answer is nine of 100, one of
    // 50 and three of 20, which is 13.
    const Case cases[] = {
        {50, {10, 20, 50, 100}, 1},
        {380, {10, 20, 50, 100}, 6},
        {490, {10, 20, 50, 100}, 7},
        {255, {10, 20, 50, 100}, std::nullopt},
        {0, {10, 20, 50, 100}, std::nullopt},
        {-20, {10, 20, 50, 100}, std::nullopt},
        {30, {20, 50, 100}, std::nullopt},  // a multiple of the common unit, still not makeable
        {1010, {20, 50, 100}, 13},
        {80, {10, 40, 60}, 2},  // a greedy count would say 3
        {99990, {20, 50, 100}, 1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(tables::fewestNotes(c.amount, c.notes), c.expected);
    }
}

TEST(FewestNotesTest, LargeAmountsCountLikeSmallOnes) {
    // Against a plain count over every unit, for the note sets whose largest notes do
    // the most work, then amounts no table should hold.
    const std::vector<std::vector<int>> noteSets{{10, 20, 50, 100}, {20, 50, 100}, {10, 40, 60}, {7, 9}};
    for (const auto& notes : noteSets) {
        constexpr int kUpTo = 4000;
        // best[a] is the fewest notes for a, or -1 if a cannot be made. With notes of 7 and 9,
        // best[16] is 2 and best[8] stays -1.
        std::vector<int> best(kUpTo + 1, -1);
        best[0] = 0;
        // Amounts go upwards, so best[a - n] is final by the time it is read. It costs a pass over
        // every amount, which is why this check stops at 4000.
        for (int a = 1; a <= kUpTo; ++a)
            for (int n : notes)
                if (n <= a && best[a - n] >= 0 && (best[a] < 0 || best[a - n] + 1 < best[a])) best[a] = best[a - n] + 1;
        // Starts at 1 because the two differ on 0: the table holds 0 notes there, while
        // fewestNotes gives no answer.
        for (int a = 1; a <= kUpTo; ++a) {
            const auto got = tables::fewestNotes(a, notes);
            ASSERT_EQ(got.value_or(-1), best[a]) << "amount " << a << " notes " << notes.size();
        }
    }
    // 21474836 notes of 100 leave 40, which takes two notes of 20. The amount below ends in 7 and
    // cannot be made from multiples of 10.
    EXPECT_EQ(tables::fewestNotes(2147483640, std::vector<int>{10, 20, 50, 100}), 21474838);
    EXPECT_EQ(tables::fewestNotes(2147483647, std::vector<int>{10, 20, 50, 100}), std::nullopt);
    // 238609291 notes of 9 make 2147483619, and four notes of 7 add the last 28. Taking as many
    // nines as possible would leave 1, which no note covers.
    EXPECT_EQ(tables::fewestNotes(2147483647, std::vector<int>{7, 9}), 238609295);
}

}  // namespace

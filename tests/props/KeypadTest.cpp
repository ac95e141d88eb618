/*
 * Drives one Keypad component in its two roles, at the cash machine and at the account desk, by
 * pressing its keys and reading the texts, sounds and hints that follow. At the machine a PIN
 * comes first, then an amount, then the receipt question; at the desk a name comes first, then a
 * number. The stage flags of the machine live in FakeAtm, so a test can set them to jump straight
 * to a later stage. The desk keypad sits on a popup that closes when the number matches, which
 * limits how long it can be looked up.
 */
#include "props/Keypad.h"
#include "progress/ContentRules.h"

#include "../bank/BankScene.h"
#include "LinkFakes.h"

using fakes::FakeAtm;
using fakes::FakeCounter;
using fakes::FakeDesk;

namespace {

using GS = GameState;

// NumberTut starts shown and the other hints hidden, so a test can see one go and another appear.
// The bubble starts hidden as well, so finding it open after SetUp means the keypad opened it.
const char* kAtmObjects = R"(
    { "name": "Atm", "components": [ { "type": "FakeAtm", "enterTut": "@Atm/EnterTut", "numberTut": "@Atm/NumberTut",
                                       "yesTut": "@Atm/YesTut", "cancelTut": "@Atm/CancelTut" } ],
      "children": [ { "name": "EnterTut", "active": false }, { "name": "NumberTut", "active": true },
                    { "name": "YesTut", "active": false }, { "name": "CancelTut", "active": false } ] },
    { "name": "Pad", "components": [ { "type": "Keypad", "machineText": "@Pad/Line", "promptText": "@Pad/Prompt",
                                       "customerText": "@Pad/Bubble/Says", "customerPopup": "@Pad/Bubble" } ],
      "children": [ { "name": "Line", "components": [ { "type": "Text" } ] },
                    { "name": "Prompt", "components": [ { "type": "Text" } ] },
                    { "name": "Bubble", "active": false, "children": [ { "name": "Says", "components": [ { "type": "Text" } ] } ] } ] })";

// Starts each test at the PIN stage, for a customer with PIN 4321 who wants 250.
class AtmKeypadTest : public bank_test::BankScene {
protected:
    void SetUp() override {
        load({bank_test::plainScreen("MainMenu", false)}, {"MainMenu"}, kAtmObjects);
        pad().SetCustomerDetails(4321, 250);
        pad().SetTextField();
    }
    Keypad& pad() { return *find<Keypad>("Pad"); }
    FakeAtm& atm() { return *find<FakeAtm>("Atm"); }
    std::string line() { return pad().machineText->text; }
    std::string prompt() { return pad().promptText->text; }
    std::string bubble() { return pad().customerText->text; }
    // Presses one key per character, as EnterPin takes a single digit as a string. The same keys
    // serve the PIN and the amount.
    void typeDigits(const std::string& digits) {
        for (char d : digits) pad().EnterPin(std::string(1, d));
    }
    bool shown(const char* name) { return scene().findByName("Atm")->find(name)->activeSelf(); }
};

TEST_F(AtmKeypadTest, APinNeedsFourDigitsThenTheAmountShowsWithADollar) {
    EXPECT_EQ(bubble(), "Pin: 4321");
    EXPECT_TRUE(pad().customerPopup->activeSelf());
    EXPECT_EQ(prompt(), "Enter Your PIN");
    typeDigits("432");
    // Drops the sounds recorded so far, so the count below belongs to the Enter press alone.
    forget();
    pad().KeypadEnter();
    EXPECT_EQ(played("wrongInput"), 1);
    EXPECT_EQ(line(), "432") << "too few digits keep what was typed";
    EXPECT_FALSE(atm().pinEntered);
    typeDigits("1");
    pad().KeypadEnter();
    EXPECT_TRUE(atm().pinEntered);
    EXPECT_EQ(bubble(), "Cash: 250");
    EXPECT_EQ(prompt(), "Enter Withdrawal Amount");
    EXPECT_EQ(line(), "");
    // Three digits are refused although 025 is already a number; with one more 0 the line is 0250,
    // which reads as 250 and matches.
    typeDigits("025");
    EXPECT_EQ(line(), "$025");
    forget();
    pad().KeypadEnter();
    EXPECT_EQ(played("wrongInput"), 1) << "the amount too needs four digits";
    typeDigits("0");
    pad().KeypadEnter();
    EXPECT_TRUE(atm().balanceEntered) << "an amount below 1000 goes in with a leading zero";
    EXPECT_EQ(prompt(), "Would you like your receipt?");
    // The customer says what they want, and only that answer is marked.
    EXPECT_TRUE(pad().customerPopup->activeSelf());
    EXPECT_EQ(bubble(), "No receipt, thanks");
    EXPECT_FALSE(shown("NumberTut"));
    EXPECT_FALSE(shown("YesTut"));
    EXPECT_TRUE(shown("CancelTut"));
}

TEST_F(AtmKeypadTest, AWrongPinOrAmountStartsTheStageAgainWithTheErrorPrompt) {
    typeDigits("1111");
    forget();
    pad().KeypadEnter();
    EXPECT_EQ(played("wrongInput"), 1);
    EXPECT_EQ(prompt(), "Enter Correct PIN");
    EXPECT_EQ(line(), "");
    EXPECT_EQ(pad().pinCounter, 0);
    EXPECT_EQ(pad().tempInput, "");
    // The right PIN goes in without a Clear, which works only because the failed try emptied the
    // entry and its counter.
    typeDigits("4321");
    pad().KeypadEnter();
    EXPECT_TRUE(atm().pinEntered);
    // Four digits long, so it passes the length check and fails on the value: 1250 against 250.
    typeDigits("1250");
    pad().KeypadEnter();
    EXPECT_FALSE(atm().balanceEntered);
    EXPECT_EQ(prompt(), "Enter Correct Amount");
    EXPECT_EQ(pad().cashCounter, 0);
    EXPECT_EQ(line(), "");
}

TEST_F(AtmKeypadTest, TheSixthUncheckedPinDigitSpillsIntoTheAmountLine) {
    typeDigits("43210");
    EXPECT_EQ(line(), "43210");
    // The first five digits stay on the PIN line. The sixth counts towards the amount, so the line
    // gains its dollar sign and cashCounter becomes 1, while the digits typed before are kept.
    typeDigits("9");
    EXPECT_EQ(line(), "$432109");
    EXPECT_EQ(pad().cashCounter, 1);
    // Ten digits is more than a number holds: it is a wrong PIN, never a crash.
    typeDigits("9999");
    // The entry is now 4321099999, above the int limit of 2147483647. Enter still judges it as a
    // PIN because pinEntered is false, whatever the line looks like.
    pad().KeypadEnter();
    EXPECT_FALSE(atm().pinEntered);
    EXPECT_EQ(prompt(), "Enter Correct PIN");
}

TEST_F(AtmKeypadTest, DigitsAndEnterDoNothingWhileTheReceiptQuestionIsPending) {
    // Sets both flags by hand to reach the receipt stage without typing.
    atm().pinEntered = atm().balanceEntered = true;
    forget();
    typeDigits("12");
    pad().KeypadEnter();
    EXPECT_EQ(line(), "");
    // Not even the wrongInput sound is played: the keys are ignored here, not refused.
    EXPECT_TRUE(mixer->started().empty());
}

TEST_F(AtmKeypadTest, TheTutorialShowsTheEnterHintOnlyOnceTheEntryIsWhole) {
    for (bool tutorial : {false, true}) {
        atm().tutorial = tutorial;
        // Hides the hint before each pass, so that if it shows, this pass showed it.
        scene().findByName("Atm")->find("EnterTut")->setActive(false);
        typeDigits("432");
        EXPECT_FALSE(shown("EnterTut")) << "three of four digits";
        typeDigits("1");
        EXPECT_EQ(shown("EnterTut"), tutorial);
        // Also empties the entry, so the second pass starts again from no digits.
        pad().Clear();
        EXPECT_FALSE(shown("EnterTut"));
    }
}

TEST_F(AtmKeypadTest, ReceiptAnswersHandTheCardBackOnlyOnceTheAmountIsIn) {
    for (bool accept : {true, false}) {
        // The first pass leaves this flag true, so it has to be taken back to test an early answer
        // again.
        atm().balanceEntered = false;
        accept ? pad().AcceptReceipt() : pad().CancelReceipt();
        // The count runs on through both passes: 0 before the first valid answer, 1 when the
        // second pass begins, 2 at the end.
        EXPECT_EQ(atm().released, accept ? 0 : 1) << "no answer before the amount";
        atm().pinEntered = atm().balanceEntered = true;
        // Starts from the opposite of the expected value, so the check below passes only if the
        // answer itself writes the flag.
        atm().printReceipt = !accept;
        pad().pinCounter = pad().cashCounter = 4;
        accept ? pad().AcceptReceipt() : pad().CancelReceipt();
        EXPECT_EQ(atm().printReceipt, accept);
        EXPECT_EQ(prompt(), "Take your card") << "the screen follows the card coming back";
        EXPECT_FALSE(pad().customerPopup->activeSelf());
        EXPECT_EQ(pad().pinCounter + pad().cashCounter, 0);
        EXPECT_FALSE(shown("YesTut"));
    }
    EXPECT_EQ(atm().released, 2);
}

TEST_F(AtmKeypadTest, ClearEmptiesTheEntryAndShowsTheStagePrompt) {
    typeDigits("43");
    pad().Clear();
    EXPECT_EQ(line(), "");
    EXPECT_EQ(prompt(), "Enter Your PIN");
    EXPECT_EQ(pad().pinCounter, 0);
    // Moves to the amount stage, where the 7 counts in cashCounter and Clear has to pick the other
    // prompt.
    atm().pinEntered = true;
    typeDigits("7");
    pad().Clear();
    EXPECT_EQ(prompt(), "Enter Withdrawal Amount");
    EXPECT_EQ(pad().cashCounter, 0);
}

// ---------------------------------------------------------------- desk

const char* kDeskScreen = R"({ "name": "ComputerScreen", "rect": { "stretch": true },
  "components": [ { "type": "BaseMenu", "state": "ComputerScreen", "isPopup": true },
                  { "type": "FakeDesk", "keypadTut": "@KeypadTut", "enterTut": "@EnterTut" } ],
  "children": [
    { "name": "KeypadTut", "active": true }, { "name": "EnterTut", "active": false },
    { "name": "NameField", "components": [ { "type": "Text" } ] },
    { "name": "NumberField", "components": [ { "type": "Text" } ] },
    { "name": "Keyboard", "components": [ { "type": "Keypad" } ] } ] })";

// Opens the desk screen for Ann Lee, number 4051. desk() and pad() search the live copy of the
// screen at every call, so they work only while it is open; a test that needs either after the
// closing Enter must take a reference first.
class DeskKeypadTest : public bank_test::BankScene {
protected:
    void SetUp() override {
        load({bank_test::plainScreen("MainMenu", false), bank_test::plainScreen("BankCounter", false), kDeskScreen},
             {"MainMenu", "BankCounter", "ComputerScreen"},
             R"({ "name": "Counter", "components": [ { "type": "FakeCounter" } ] })");
        open(1, "Ann Lee", 4051);
    }
    // Pushes both screens before anything else, since the activity, the text fields and the
    // customer's details are set on the live copy of the popup. Activity 1 leads to the account
    // hints and 4 to the cheque hints.
    void open(int activity, const std::string& name, int number) {
        mm().PushMenu(GS::BankCounter);
        mm().PushMenu(GS::ComputerScreen);
        step();
        desk().activity = activity;
        BaseMenu* screen = mm().liveCopy(GS::ComputerScreen);
        pad().SetAccountDetails(screen->object().find("NameField")->getComponent<engine::Text>(),
                                screen->object().find("NumberField")->getComponent<engine::Text>());
        pad().SetCustomerAccountDetails(name, number);
    }
    FakeDesk& desk() { return *mm().liveCopy(GS::ComputerScreen)->getComponent<FakeDesk>(); }
    Keypad& pad() { return *mm().liveCopy(GS::ComputerScreen)->object().find("Keyboard")->getComponent<Keypad>(); }
    FakeCounter& counter() { return *find<FakeCounter>("Counter"); }
    void letters(const std::string& s) {
        for (char c : s) pad().EnterName(std::string(1, c));
    }
    void digits(const std::string& s) {
        for (char c : s) pad().EnterNumber(std::string(1, c));
    }
};

TEST_F(DeskKeypadTest, NameThenNumberClosesTheScreenAndTellsTheCounter) {
    digits("12");
    EXPECT_EQ(pad().customerIDText->text, "") << "digits before the name are ignored";
    letters("Ann Lee");
    EXPECT_EQ(pad().customerText->text, "Ann Lee");
    EXPECT_FALSE(desk().keypadTut->activeSelf());
    EXPECT_TRUE(desk().enterTut->activeSelf());
    pad().Enter();
    EXPECT_TRUE(pad().isNameDone);
    EXPECT_FALSE(desk().enterTut->activeSelf());
    // The switch to the number stage turns the name hint off before it turns the number hint on.
    EXPECT_EQ(desk().switches, (std::vector<std::string>{"AccountNameTutorialOff", "AccountNumberTutorial"}));
    letters("X");
    EXPECT_EQ(pad().customerText->text, "Ann Lee") << "letters after the name are ignored";
    digits("04051");
    EXPECT_EQ(pad().customerIDText->text, "04051");
    Keypad& keyboard = pad();  // its screen closes on the match
    keyboard.Enter();
    EXPECT_TRUE(keyboard.isNumberDone) << "a leading zero reads as the same number";
    EXPECT_EQ(counter().entered, 1);
    EXPECT_EQ(mm().navigationStack.back(), GS::BankCounter);
}

TEST_F(DeskKeypadTest, WrongNamesAndNumbersClearTheFieldAndSayWhy) {
    // The match is exact in case and spaces, a trailing space included. The right name stands last
    // because it ends the name stage.
    const struct {
        const char* typed;
        bool right;
    } names[] = {{"ann lee", false}, {"AnnLee", false}, {"Ann Lee ", false}, {"Ann Lee", true}};
    for (const auto& n : names) {
        letters(n.typed);
        forget();
        pad().Enter();
        EXPECT_EQ(pad().isNameDone, n.right) << n.typed;
        EXPECT_EQ(played("wrongInput"), n.right ? 0 : 1) << n.typed;
        if (!n.right) {
            EXPECT_EQ(pad().customerText->text, "");
            EXPECT_EQ(desk().namePrompt, "Enter Correct Name");
        }
    }
    // Too long for an int is a wrong number like any other.
    for (const char* typed : {"4052", "99999999999999999999", "2147483648"}) {
        digits(typed);
        // Needed after the typing: the field stops at nine digits, so the twenty-digit entry has
        // already sounded wrongInput eleven times before Enter is pressed. For the same reason
        // 2147483648 is checked as 214748364.
        forget();
        pad().Enter();
        EXPECT_EQ(played("wrongInput"), 1) << typed;
        EXPECT_EQ(pad().customerIDText->text, "") << typed;
        EXPECT_EQ(desk().numberPrompt, "Enter Correct Number") << typed;
        EXPECT_FALSE(pad().isNumberDone);
        // Emptied so that the next wrong number has to set the prompt anew.
        desk().numberPrompt.clear();
    }
    EXPECT_EQ(counter().entered, 0);
}

TEST_F(DeskKeypadTest, TheFieldsHoldWhatTheFormHoldsAndRefuseTheRest) {
    letters(std::string(20000, 'W'));
    EXPECT_EQ(pad().customerText->text, std::string(tables::kNameMaxLength, 'W'));
    // Each letter past the limit sounds once, and the letters that fit make no wrongInput sound.
    EXPECT_EQ(played("wrongInput"), 20000 - tables::kNameMaxLength);
    pad().Backspace();
    letters("Ann Lee");
    pad().Enter();
    // Stops the test if the name was not taken, because digits are ignored until then.
    ASSERT_TRUE(pad().isNameDone);
    forget();
    digits(std::string(20000, '9'));
    // Nine digits reach 999999999 at most, so a full field still fits an int. The other 19991
    // presses are refused.
    EXPECT_EQ(pad().customerIDText->text, "999999999");
    EXPECT_EQ(played("wrongInput"), 20000 - 9);
}

TEST_F(DeskKeypadTest, EnterWithNothingTypedIsRefused) {
    forget();
    pad().Enter();
    EXPECT_EQ(played("wrongInput"), 1);
    letters("Ann Lee");
    pad().Enter();
    // Clears the first refusal, so the count below covers the empty number field alone.
    forget();
    pad().Enter();
    EXPECT_EQ(played("wrongInput"), 1);
    EXPECT_FALSE(pad().isNumberDone);
}

TEST_F(DeskKeypadTest, BackspaceClearsTheWholeFieldBeingTyped) {
    letters("Ann");
    pad().Backspace();
    EXPECT_EQ(pad().customerText->text, "");
    letters("Ann Lee");
    pad().Enter();
    digits("405");
    forget();
    pad().Backspace();
    EXPECT_EQ(pad().customerIDText->text, "");
    EXPECT_EQ(pad().customerText->text, "Ann Lee") << "the accepted name stays";
    EXPECT_TRUE(mixer->started().empty()) << "no sound";
    digits("4051");
    pad().Enter();
    EXPECT_EQ(counter().entered, 1);
}

TEST_F(DeskKeypadTest, AChequeSwitchesTheChequeHints) {
    // open() pushes two screens, so the pair from SetUp is popped before the cheque desk is
    // opened.
    mm().PopMenu();
    mm().PopMenu();
    step();
    open(4, "Bo", 7);
    letters("Bo");
    pad().Enter();
    digits("7");
    // Taken before the last Enter, which closes the screen; the final switch is recorded during
    // that press.
    FakeDesk& d = desk();
    pad().Enter();
    EXPECT_EQ(d.switches, (std::vector<std::string>{"ChequeNameTutorialOff", "ChequeNumberTutorial", "ChequeNumberTutorialOff"}));
}

// Leading zeros don't mean octal: "0012" gives 12, not 10. One bad character rejects the whole
// text, so "1a" doesn't give 1.
TEST(KeypadNumbers, TypedDigitsReadAsADecimalIntOrNothing) {
    EXPECT_EQ(Keypad::readNumber("0012"), 12);
    EXPECT_FALSE(Keypad::readNumber(""));
    EXPECT_FALSE(Keypad::readNumber("-1"));
    EXPECT_FALSE(Keypad::readNumber("1a"));
}

}  // namespace

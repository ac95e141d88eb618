/*
 * Plays the bank counter through its real screens: a test fills the customer and level tables,
 * opens a level with a queue of row numbers, and then drives the counter, the computer screen and
 * the notes by calls, clicks or drags. The fixture's helpers cover the steps that most services
 * share, keying in details and handing over the receipt. Time passes only through step and run, so
 * every animation or delayed call must be waited out before its result is checked. The tables and
 * the session are shared state and have to be set before the counter opens.
 */
#include "bank/BankCounter.h"
#include "core/Guidance.h"

#include <fstream>
#include <sstream>

#include "BankScene.h"
#include "props/Clone.h"
#include "props/Keypad.h"
#include "desk/OpenAccount.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/TriggerArea.h"
#include "presentation/HintHand.h"
#include "screens/HUD.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;
using bank_test::plainScreen;

// Reads a screen's layout from the content folder, so these tests run against the real object
// paths. A file that cannot be opened gives an empty string.
std::string shipped(const char* file) {
    std::ifstream in(std::string(TR_CONTENT_DIR) + "/scene/screens/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Row r asks for the services listed; the numbers and names are the same for every row.
void fillCustomers(const std::vector<std::vector<int>>& rows) {
    // Clears the service flags on all 60 rows first, because the tables outlive a single call and
    // some tests fill them repeatedly within one loop.
    for (auto c : {&CustomerRow::openAccount, &CustomerRow::collectCard, &CustomerRow::cashDeposit, &CustomerRow::chequeCash,
                   &CustomerRow::balanceInquiry, &CustomerRow::utilityBills})
        game_test::fillCustomers(c, 60, false);
    // Maps a service number to its flag. Slot 0 is null, so numbers start at 1, and note that 5 is
    // utility bills and 6 is balance inquiry, the reverse of the clearing list above.
    bool CustomerRow::*byNumber[] = {nullptr,
                                     &CustomerRow::openAccount,
                                     &CustomerRow::collectCard,
                                     &CustomerRow::cashDeposit,
                                     &CustomerRow::chequeCash,
                                     &CustomerRow::utilityBills,
                                     &CustomerRow::balanceInquiry};
    // Rows beyond the list keep every flag false. {{6, 3, 1}}, for example, gives row 0 three
    // services and leaves the other 59 with none.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int n : rows[r]) game_test::customerRow(r).*byNumber[n] = true;
    // Later tests rely on these values: the sum of 50 decides which notes fit, and the name and
    // numbers are what gets typed and compared on the computer screen.
    game_test::fillCustomers(&CustomerRow::accountNumber, 60, 346113);
    game_test::fillCustomers(&CustomerRow::id, 60, 42);
    game_test::fillCustomers(&CustomerRow::bill, 60, 50);
    game_test::fillCustomers(&CustomerRow::customerCash, 60, 50);
    game_test::fillCustomers(&CustomerRow::name, 60, std::string("JO JELLY"));
}

class BankCounterTest : public bank_test::BankScene {
protected:
    void SetUp() override {
        // The two lists run in parallel, a layout and the name it is loaded under, so an entry
        // added to one needs its partner at the same position in the other.
        load({plainScreen("MainMenu", false), plainScreen("LevelComplete", true), level_flow::kHud, shipped("bank_counter.json"),
              shipped("computer_screen.json")},
             {"MainMenu", "LevelComplete", "HUD", "BankCounter", "ComputerScreen"});
        // After the load: the game manager's first run loads the shipped tables afresh.
        game_test::fillLevels(&LevelRow::customerCount, 60, 3);
        game_test::fillLevels(&LevelRow::customerTime, 60, 100);
        game_test::fillLevels(&LevelRow::levelReward, 60, 10);
    }
    // The counter of `level` with the hall's queue, its first customer at the counter.
    BankCounter& open(int level, std::vector<int> queue) {
        // The level, the queue and the run are set before the menus are pushed, so the counter
        // finds them when it opens. The HUD goes on last and is therefore the current state while
        // the counter is in use.
        gm().currentLevel = level;
        game_test::session().customers = queue;
        game_test::session().run.begin(level, GS::Gameplay);  // the hall began it
        mm().PushMenu(GS::BankCounter);
        mm().PushMenu(GS::HUD);
        step();
        // Waits out the first customer's arrival, with a tenth of a second to spare so that
        // rounding in the steps cannot leave it unfinished.
        run(1.0f + 2.0f + 0.1f);
        return counter();
    }
    BankCounter& counter() { return *live<BankCounter>(GS::BankCounter); }
    engine::SceneObject* at(const char* path) { return counter().object().find(path); }
    bool shown(const char* path) { return at(path)->activeSelf(); }
    // Keys the details in on the computer screen, as the desk lays them out.
    void keyIn() {
        // A failed ASSERT here leaves just this helper; the calling test carries on, so later
        // failures may be a consequence of this one.
        ASSERT_EQ(gm().currentState, GS::ComputerScreen);
        OpenAccount& desk = *live<OpenAccount>(GS::ComputerScreen);
        Keypad& k = *desk.keyboard;
        // Types what the keypad itself expects, one key at a time: the name, Enter, then the
        // digits of the number, Enter. The closing step lets the counter react to the finished
        // entry.
        for (char c : k.name) k.EnterName(std::string(1, c));
        k.Enter();
        for (char c : std::to_string(k.number)) k.EnterNumber(std::string(1, c));
        k.Enter();
        step();
    }
    void handReceipt() {
        // The wait covers the printing. The receipt is looked up by the current customer, so this
        // must be called before the counter moves on to the next one.
        run(0.9f);
        ASSERT_TRUE(counter().receipts[size_t(counter().customerCounter)]->activeSelf());
        counter().ReceiptToCustomer();
        step();
    }
    void tapNote(const char* set, int value) {
        // Builds a path such as CashTray/UserCash/Note20 and clicks the button directly. No
        // pointer is involved, so anything lying on top of the note goes unnoticed here.
        std::string path = std::string("CashTray/") + set + "/Note" + std::to_string(value);
        at(path.c_str())->getComponent<engine::Button>()->click();
    }
};

TEST_F(BankCounterTest, ServicesRunInTheFixedOrderWithOneReceiptPrintedAgain) {
    fillCustomers({{6, 3, 1}});  // listed out of order: balance, deposit, open an account
    // The queue holds row numbers, so three zeros are three customers who all ask for what row 0
    // lists.
    BankCounter& c = open(30, {0, 0, 0});
    EXPECT_TRUE(c.tokens[0]->activeSelf());
    EXPECT_TRUE(c.tokenDrag->activeSelf());
    c.TransactionStart();
    step();
    EXPECT_EQ(c.activityNumber, 1);
    keyIn();
    // Held across the services on purpose: the same object must hide, return to its place and be
    // shown again for the next one.
    engine::SceneObject* receipt = c.receipts[0].get();
    EXPECT_TRUE(receipt->activeSelf()) << "an account opening prints at once";
    handReceipt();
    EXPECT_FALSE(receipt->activeSelf());
    EXPECT_EQ(receipt->rect().localPosition().x, -25);
    EXPECT_EQ(c.activityNumber, 3);
    keyIn();
    // The notes add up to exactly the 50 due, and the wait after them lets the last one land
    // before the bundle is looked for.
    for (int v : {20, 20, 10}) tapNote("UserCash", v);
    run(0.7f);
    EXPECT_TRUE(c.cash[0]->activeSelf()) << "the bundle lies on the counter";
    c.OpenSafe();
    c.CashInSafe();
    handReceipt();
    // Of services 1, 3 and 6, the last is left, whatever order the row was filled in.
    EXPECT_EQ(c.activityNumber, 6);
    keyIn();
    handReceipt();
    EXPECT_TRUE(c.customers[0]->getComponent<engine::Animator>()->getBool("isWalk")) << "all three done: the customer leaves";
    EXPECT_FALSE(errorLogged());
}

// A finger tapping one note twice in quick succession: the first copy is still leaving
// from on top of the note, and the second tap must reach the note all the same.
TEST_F(BankCounterTest, QuickRepeatedTapsOnOneNoteAllCount) {
    fillCustomers({{3}});
    BankCounter& c = open(30, {0, 0, 0});
    c.TransactionStart();
    step();
    keyIn();
    // Goes through the pointer instead of tapNote, because the hit test is the point here: a copy
    // lying over the note could swallow the second tap.
    const engine::Vec2 note = engine::rectCentre(*at("CashTray/UserCash/Note20"));
    for (int tap = 0; tap < 2; ++tap) {
        input->pointerDown(note);
        step();
        input->pointerUp(note);
        step();
    }
    EXPECT_EQ(c.clones.size(), 2u) << "both taps sent a note";
    run(0.7f);
    // The amount due falls as notes land: 50 less two twenties is 10.
    EXPECT_EQ(c.bill, 10);
}

TEST_F(BankCounterTest, ANoteThatNoLongerFitsWhatIsLeftLessTheNotesInFlightIsRefused) {
    for (bool deposit : {true, false}) {
        SCOPED_TRACE(deposit ? "deposit" : "payout");
        // Service 3 takes money in and counts bill down; service 4 pays out and counts
        // customerCash down. Both start at 50, so the same taps suit either.
        fillCustomers({{deposit ? 3 : 4}});
        BankCounter& c = open(30, {0, 0, 0});
        c.TransactionStart();
        step();
        keyIn();
        const char* set = deposit ? "UserCash" : "BankCash";
        // The sound counts must start afresh in each round, or the second would include the first
        // round's two refusals.
        forget();
        tapNote(set, 100);
        EXPECT_EQ(played("wrongInput"), 1) << "100 does not fit 50";
        // With two twenties in flight, 10 of the 50 is unclaimed, so the third 20 is refused
        // although none has landed yet. The 10 tapped afterwards fits exactly.
        for (int v : {20, 20, 20}) tapNote(set, v);
        EXPECT_EQ(played("wrongInput"), 2) << "the third 20 does not fit while two are flying";
        EXPECT_EQ(c.clones.size(), 2u);
        tapNote(set, 10);
        run(0.7f);
        EXPECT_EQ(deposit ? c.bill : c.customerCash, 0) << "never below 0";
        EXPECT_TRUE(c.clones.empty());
        EXPECT_FALSE(c.cashTransaction->activeSelf());
        // Back to the main menu so that the next round opens a fresh counter.
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(BankCounterTest, TheSafeHintsFollowWhetherTheSafeWasLeftOpen) {
    fillCustomers({{3}, {3}, {3}});
    BankCounter& c = open(30, {0, 1, 2});
    // Stops after two of the three customers, which is enough to see the safe once closed and once
    // left open. The second round puts the cash in without opening it again.
    for (int customer = 0; customer < 2; ++customer) {
        SCOPED_TRACE(customer);
        c.TransactionStart();
        step();
        keyIn();
        tapNote("UserCash", 50);
        run(0.7f);
        EXPECT_EQ(c.safeTap->activeSelf(), customer == 0) << "closed at first, left open after";
        EXPECT_FALSE(c.cashDrag->activeSelf()) << "no drag hint outside the tutorial";
        if (customer == 0) {
            c.OpenSafe();
            EXPECT_FALSE(c.safeTap->activeSelf());
            EXPECT_TRUE(c.cashDrag->activeSelf());
            // Closed again with the bundle still out: no drag hint on a closed safe.
            c.CloseSafe();
            EXPECT_FALSE(c.cashDrag->activeSelf());
            EXPECT_TRUE(c.safeTap->activeSelf());
            c.OpenSafe();
        }
        c.CashInSafe();
        handReceipt();
        // Lets the served customer leave and the next one arrive before the loop goes round; the
        // following TransactionStart needs someone at the counter.
        run(2.0f + 1.0f + 2.1f);
    }
}

// A service met for the first time is guided: each step's hand glides from the thing to
// where it goes, the keyboard's mark sits on the next key. Carried out once, the next
// customer's same service gets only the lighter marks.
TEST_F(BankCounterTest, AServiceMetForTheFirstTimeIsGuidedFromThingToTarget) {
    fillCustomers({{5}, {5}, {5}});
    BankCounter& c = open(30, {0, 1, 2});
    // Gives the hint's current mark, if it has one: where it points and, for a guided drag, where
    // it leads. The checks below compare both with the centres of the real objects.
    auto shownBy = [](const engine::Ref<engine::SceneObject>& hint) { return hint->getComponent<HintHand>()->shown(); };
    auto centre = [](const engine::Ref<engine::SceneObject>& o) { return engine::rectCentre(*o); };
    for (int customer = 0; customer < 2; ++customer) {
        SCOPED_TRACE(customer);
        const bool guided = customer == 0;
        auto token = shownBy(c.tokenDrag);
        ASSERT_TRUE(token);
        EXPECT_EQ(token->at, engine::rectCentre(*c.tokens[size_t(customer)]));
        EXPECT_EQ(token->to.has_value(), guided) << "a hand to the keyboard, or a mark on the token";
        if (guided) {
            EXPECT_EQ(*token->to, centre(c.keyboard));
        }
        c.TransactionStart();
        step();
        OpenAccount& desk = *live<OpenAccount>(GS::ComputerScreen);
        Keypad& k = *desk.keyboard;
        EXPECT_EQ(desk.keypadTut->activeSelf(), guided);
        if (guided) {
            EXPECT_EQ(shownBy(desk.keypadTut)->at, engine::rectCentre(*k.keyFor('J')));
            // The name starts with J, so X is a wrong first letter. It has to be removed again
            // before the name is typed, or the entry would not match.
            k.EnterName("X");
            EXPECT_EQ(shownBy(desk.keypadTut)->at, engine::rectCentre(k.backspace->object())) << "a wrong letter: clear it";
            EXPECT_FALSE(desk.enterTut->activeSelf());
            k.Backspace();
        }
        for (char ch : k.name) k.EnterName(std::string(1, ch));
        EXPECT_TRUE(desk.enterTut->activeSelf()) << "Enter once the name is whole";
        EXPECT_FALSE(desk.keypadTut->activeSelf());
        k.Enter();
        for (char ch : std::to_string(k.number)) k.EnterNumber(std::string(1, ch));
        k.Enter();
        step();
        // An inactive hint is turned into an empty value first, so one comparison with guided
        // covers both customers.
        auto card = c.cardDrag->activeSelf() ? shownBy(c.cardDrag) : std::nullopt;
        EXPECT_EQ(card.has_value(), guided);
        if (guided) {
            EXPECT_EQ(card->to, std::optional<engine::Vec2>(centre(c.cardMachine)));
        }
        // Called directly in place of dropping the card and waiting for the machine, so the paying
        // step is reached without the animation's timing.
        c.PlayCardMachineAnimation();
        EXPECT_FALSE(c.cardDrag->activeSelf());
        c.BillPaid();
        EXPECT_EQ(c.receiptDrag->activeSelf(), guided);
        if (guided) {
            EXPECT_EQ(shownBy(c.receiptDrag)->to, std::optional<engine::Vec2>(centre(c.customers[0])));
        }
        handReceipt();
        // Handing over the receipt is what marks service 5 as known, and it is the reason the
        // second pass expects no guide.
        EXPECT_FALSE(guidance::isNew(5));
        run(2.0f + 1.0f + 2.1f);
    }
}

// The tray's mark sits on the note to tap next: the largest that fits what is left less
// what is flying, and it moves on as the notes go.
TEST_F(BankCounterTest, TheNoteMarkPointsAtTheNoteToTapNext) {
    fillCustomers({{3}});
    // Comes after the general fill, which would otherwise put 50 back. From 80 the largest fitting
    // note is 50, then 20 from the remaining 30, then 10. No time passes between the taps, so
    // notes still in flight must already count.
    game_test::fillCustomers(&CustomerRow::bill, 60, 80);
    BankCounter& c = open(30, {0});
    c.TransactionStart();
    step();
    keyIn();
    auto marked = [&] { return c.userCashTap->getComponent<HintHand>()->shown()->at; };
    auto note = [&](int v) { return engine::rectCentre(*at(("CashTray/UserCash/Note" + std::to_string(v)).c_str())); };
    EXPECT_EQ(marked(), note(50));
    tapNote("UserCash", 50);
    EXPECT_EQ(marked(), note(20)) << "30 left once the 50 lands";
    tapNote("UserCash", 20);
    EXPECT_EQ(marked(), note(10));
}

TEST_F(BankCounterTest, EveryBankLevelServesTheRowsTheHallQueued) {
    // The first levels too: each customer asks at the counter for what the token machine
    // printed for them, not for the row after the first customer's.
    const struct {
        // The three table rows that the hall hands to this level, in the order the customers are
        // called.
        int level, first, second, third;
    } cases[] = {
        {21, 29, 33, 31},
        {25, 5, 33, 31},
        {26, 29, 33, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // No services are needed, since the test follows just the row number of whoever is being
        // served.
        fillCustomers({});
        BankCounter& bc = open(c.level, {c.first, c.second, c.third});
        EXPECT_EQ(bc.customerPreset, c.first);
        for (int want : {c.second, c.third}) {
            // Ends each visit directly. The next row is already selected after 2.1 seconds, while
            // its customer is still on the way, so the check sits between the two waits.
            bc.TransactionComplete();
            run(2.1f);
            EXPECT_EQ(bc.customerPreset, want);
            run(1.0f + 2.1f);
        }
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(BankCounterTest, TheLastCustomerLeavingCompletesTheLevelAndTheHudCountsDown) {
    fillCustomers({{1}});
    BankCounter& c = open(30, {0, 0, 0});
    for (int customer = 0; customer < 3; ++customer) {
        // Read before each visit ends, so the display goes 3, 2, 1. The wait after the third visit
        // is long enough for the level to finish.
        EXPECT_EQ(live<HUD>(GS::HUD)->customers, 3 - customer) << "the customers still to serve";
        c.TransactionComplete();
        run(2.1f + 1.0f + 2.1f);
    }
    EXPECT_EQ(gm().currentState, GS::LevelComplete);
}

TEST_F(BankCounterTest, LeavingMidLevelLeavesNoCopiesCallsOrObjectsBehind) {
    fillCustomers({{4}});
    // Counted before the counter opens, so a note copy or any other object that outlives the
    // screen makes the final count too high.
    const size_t before = scene().objectCount();
    BankCounter& c = open(30, {0, 0, 0});
    c.TransactionStart();
    step();
    keyIn();
    tapNote("BankCash", 20);
    tapNote("BankCash", 20);
    EXPECT_EQ(c.clones.size(), 2u);
    // Leaves while both notes are still flying, then runs on for two seconds so that a delayed
    // call left behind would have time to fire and log an error.
    mm().PopMenuToState(GS::MainMenu);
    run(2.0f);
    EXPECT_EQ(scene().objectCount(), before);
    EXPECT_FALSE(errorLogged());
}

TEST_F(BankCounterTest, AMissingSceneObjectIsLoggedNotACrash) {
    fillCustomers({{5}});
    BankCounter& c = open(30, {0, 0, 0});
    // Emptied after the counter has opened, so the gap is met when the bill service reaches for
    // the customer's card once the details are keyed in.
    c.cards.clear();
    c.TransactionStart();
    step();
    keyIn();
    EXPECT_TRUE(log.contains("has no card for customer 0"));
}

TEST_F(BankCounterTest, TheComputerShowsEachServicesPaperNumberAndLabel) {
    // The expected number depends on the service: the customer id 42, the account number 346113,
    // or the sum of 50 for the deposit and the cheque.
    const struct {
        int service;
        const char* paper;
        const char* label;
        int number;
    } cases[] = {
        {1, "OpeningForm", "Customer ID", 42},        {2, "DetailsForm", "Account Number", 346113},
        {3, "DetailsForm", "Cash Amount", 50},        {4, "Cheque", "Cash Amount", 50},
        {5, "DetailsForm", "Account Number", 346113}, {6, "DetailsForm", "Account Number", 346113},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.service);
        fillCustomers({{k.service}});
        guidance::learned(k.service);  // met before: no guide, only the lighter hints
        BankCounter& c = open(30, {0, 0, 0});
        c.TransactionStart();
        step();
        OpenAccount& desk = *live<OpenAccount>(GS::ComputerScreen);
        EXPECT_EQ(desk.activityNumber, k.service);
        EXPECT_TRUE(desk.object().find((std::string("Screen/") + k.paper).c_str())->activeSelf());
        EXPECT_EQ(desk.promptNumberText->text, k.label);
        EXPECT_EQ(desk.keyboard->number, k.number);
        // The cheque has its own amount and name fields, while the other services share the
        // form's. Just one of the two name fields may be enabled, hence the pair of opposite
        // checks.
        const bool cheque = k.service == 4;
        engine::Text* number = cheque ? desk.chequeAmountText.get() : desk.formNumberText.get();
        EXPECT_EQ(number->text, std::to_string(k.number));
        EXPECT_TRUE((cheque ? desk.chequeName : desk.nameField)->enabled()) << "the name's attention";
        EXPECT_FALSE((cheque ? desk.nameField : desk.chequeName)->enabled());
        EXPECT_FALSE(desk.keypadTut->activeSelf()) << "no keyboard hint outside the tutorial for a service met before";
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

}  // namespace

namespace {

TEST_F(BankCounterTest, PapersDropOnlyOnTheirOwnTargetsAndJumpBack) {
    fillCustomers({{1}});
    BankCounter& c = open(30, {0, 0, 0});
    engine::SceneObject& token = *c.tokens[0];
    engine::SceneObject& figure = *c.customers[0];
    engine::SceneObject& keyboard = *at("Desk/Keyboard");
    // Remembered before the first drag, because it is both the point to grab and the place the
    // token must jump back to.
    const engine::Vec2 home = token.rect().worldPosition();
    drag(home, figure.rect().worldPosition());
    EXPECT_TRUE(token.activeSelf()) << "a token on the customer does nothing";
    EXPECT_EQ(token.rect().worldPosition(), home) << "and jumps back";
    // The computer screen has not opened, so the HUD, pushed last, is still the current state.
    EXPECT_EQ(gm().currentState, GS::HUD);
    drag(home, keyboard.rect().worldPosition());
    EXPECT_FALSE(token.activeSelf());
    EXPECT_EQ(gm().currentState, GS::ComputerScreen);
    step();
    keyIn();
    run(0.9f);
    engine::SceneObject& receipt = *c.receipts[0];
    // Taken after the printing wait, when the receipt lies at its final place; read earlier, the
    // drag could miss it and the return check would compare with the wrong point.
    const engine::Vec2 printed = receipt.rect().worldPosition();
    ASSERT_TRUE(receipt.activeSelf());
    drag(printed, keyboard.rect().worldPosition());
    EXPECT_TRUE(receipt.activeSelf()) << "a receipt on the keyboard does nothing";
    EXPECT_EQ(receipt.rect().worldPosition(), printed);
    drag(printed, figure.rect().worldPosition());
    EXPECT_FALSE(receipt.activeSelf());
    EXPECT_TRUE(receipt.getComponent<engine::TriggerArea>()->enabled()) << "ready to be printed again";
    // The row asks for a single service, so delivering its receipt is enough to send the customer
    // off.
    EXPECT_TRUE(figure.getComponent<engine::Animator>()->getBool("isWalk"));
}

}  // namespace

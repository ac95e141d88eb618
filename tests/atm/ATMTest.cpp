/*
 * Plays cash-machine levels on the game's own ATM and shop layouts and checks a customer's visit
 * stage by stage, from the walk in to the walk out. playLevel sets up and starts a level, then
 * untilCardReady and throughTheKeypad, in that order, bring the customer to the receipt question.
 * From there the tests call the machine's drop handlers directly instead of dragging, and type on
 * the keyboard. Many checks come in pairs just before and just after a delay ends, so a changed
 * delay in the machine shows up here. Tests that loop over cases go back to the main menu after
 * each one.
 */
#include "atm/ATM.h"

#include <filesystem>
#include <functional>

#include "../screens/LevelFlowFixture.h"
#include "props/DragableItems.h"
#include "props/Keypad.h"
#include "engine/ui/TriggerArea.h"
#include "presentation/CharacterMove.h"
#include "presentation/TransitionMove.h"
#include "shop/Shopping.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;

class ATMTest : public level_flow::Flow {
protected:
    std::string loadMoreScreens() override {
        const auto dir = std::filesystem::path(TR_CONTENT_DIR) / "scene/screens";
        engine::SceneLoader::loadTemplate(scene, dir / "atm.json");
        engine::SceneLoader::loadTemplate(scene, dir / "shopping.json");
        engine::SceneLoader::loadTemplateText(scene, level_flow::plainScreen("LevelComplete", true), "t.json");
        // The text begins with a comma because it continues a list of screens that the fixture has
        // already begun.
        return R"(, "template:ATM", "template:Shopping", "template:LevelComplete")";
    }

    // A cash-machine level as the level target's play button starts it; every ATM
    // customer of the table asks for 4480 with PIN 9171.
    ATM& playLevel(int level, int customers) {
        // The level's row is changed before the ATM is pushed, so the counts and times checked
        // later come from the test and not from the game's table.
        game_test::levelRow(size_t(level)).customerCount = customers;
        game_test::levelRow(size_t(level)).customerTime = 40;
        game_test::levelRow(size_t(level)).customerItemCount = 1;
        game_test::fillCustomers(&CustomerRow::atmCash, 60, 4480);
        game_test::fillCustomers(&CustomerRow::atmPins, 60, 9171);
        gm().currentCategory = 1;
        gm().currentLevel = level;
        mm().PushMenu(GS::LevelSelection);
        mm().PushMenu(GS::ATM);
        mm().PushMenu(GS::HUD);
        step();
        // The test HUD's plain texts sit in the middle of the screen, over the keypad;
        // the shipped one lines the edges.
        std::function<void(engine::SceneObject&)> letThrough = [&](engine::SceneObject& o) {
            if (auto* g = o.getComponent<engine::Graphic>()) g->raycastTarget = false;
            // The lambda calls itself by name, hence std::function: an auto variable cannot be
            // used in its own initializer.
            for (size_t i = 0; i < o.childCount(); ++i) letThrough(*o.child(i));
        };
        letThrough(hud().object());
        ATM& machine = atm();
        machine.Play();
        return machine;
    }
    ATM& atm() { return *live<ATM>(GS::ATM); }
    HUD& hud() { return *live<HUD>(GS::HUD); }
    // The lists hold one object per customer. The pointer belongs to whoever is being served at
    // the time of the call, so take it again after customerNumber moves on.
    engine::SceneObject* the(const std::vector<engine::Ref<engine::SceneObject>>& list) {
        return list[size_t(atm().customerNumber)].get();
    }
    bool draggable(engine::SceneObject* o) { return o->getComponent<DragableItems>()->enabled(); }
    float fill(engine::SceneObject* o) { return o->getComponent<engine::Image>()->fillAmount; }
    // Tween 0 brings the customer in and tween 1 takes them away. Reading the durations from the
    // layout keeps the waits right when the walk is retimed.
    float walkIn() { return atm().customer[0]->getComponents<CharacterMove>()[0]->duration; }
    float walkOut() { return atm().customer[0]->getComponents<CharacterMove>()[1]->duration; }
    bool on(const engine::Ref<engine::SceneObject>& o) { return o->activeSelf(); }

    // From Play to the card lying ready beside the bag.
    void untilCardReady() {
        // One second passes between Play and the walk, and the card's own tween starts only after
        // the walk. The extra 0.05 s puts each wait just past the end of its stage.
        run(1.0f + walkIn() + 0.05f);
        run(the(atm().card)->getComponent<TransitionMove>()->duration + 0.05f);
    }
    // The card in the slot, then the PIN and the amount typed on the keyboard.
    void throughTheKeypad() {
        atm().InsertCard();
        // The keypad comes up only some time after the card goes in, so typing has to wait for it.
        run(1.55f);
        keys.typeText("9171");
        keys.press("Enter");
        keys.typeText("4480");
        keys.press("Enter");
    }
};

TEST_F(ATMTest, TheMachineStartsItsFirstCustomerASecondAfterPlayWithTheLevelsCounts) {
    ATM& a = playLevel(7, 3);
    EXPECT_EQ(gm().previousState2, GS::ATM);
    EXPECT_EQ(gm().previousState3, GS::ATM);
    EXPECT_EQ(hud().customers, 3);
    EXPECT_EQ(hud().customerTime, 40);
    EXPECT_FALSE(a.tutorial);
    // The first check falls at 0.95 s and the next at 1.05 s, which pins the one-second delay from
    // both sides.
    run(0.95f);
    EXPECT_FALSE(a.customer[0]->activeSelf());
    run(0.1f);
    EXPECT_TRUE(a.customer[0]->activeSelf());
    EXPECT_TRUE(a.customerAnimator[0]->getBool("isWalk"));
    run(walkIn());
    EXPECT_TRUE(a.customerAnimator[0]->getBool("isIdle"));
    EXPECT_TRUE(hud().isSequenceRunning("Timer"));
    EXPECT_EQ(text(GS::ATM, "Bubble/Text"), "Pin: 9171");
    EXPECT_TRUE(the(a.bags)->activeSelf());
    EXPECT_TRUE(the(a.card)->activeSelf());
    EXPECT_FALSE(draggable(the(a.card))) << "the card is taken only once it is out of the bag";
    run(0.7f);
    EXPECT_TRUE(draggable(the(a.card)));
}

TEST_F(ATMTest, OneCustomerWithAndWithoutAReceipt) {
    const struct {
        const char* key;
        bool receipt;
    } cases[] = {{"Y", true}, {"N", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ATM& a = playLevel(8, 2);
        untilCardReady();
        engine::SceneObject* bag = the(a.bags);
        EXPECT_FALSE(bag->getComponent<engine::TriggerArea>()->enabled()) << "the bag refuses drops before the card is in";
        throughTheKeypad();
        EXPECT_TRUE(bag->getComponent<engine::TriggerArea>()->enabled());
        EXPECT_TRUE(a.pinEntered);
        EXPECT_TRUE(a.balanceEntered);
        EXPECT_TRUE(on(a.calculator));
        keys.press(c.key);
        EXPECT_EQ(a.printReceipt, c.receipt);
        EXPECT_FALSE(on(a.calculator));
        // 1.45 s is still short of the 1.5 s delay; the 0.1 s further down carries the clock past
        // it.
        run(1.45f);
        EXPECT_FALSE(the(a.card)->activeSelf());
        run(0.1f);
        engine::SceneObject* card = the(a.card);
        EXPECT_TRUE(card->activeSelf()) << "the card comes out 1.5 s after the answer";
        EXPECT_EQ(card->rect().localPosition().x, ATM::kCardBesideSlot.x);
        EXPECT_EQ(card->rect().localPosition().y, ATM::kCardBesideSlot.y);

        a.MoveCardToBag();
        // The second call plays a repeated drop of the same card. The notes must still come out
        // once and at the usual pace.
        a.MoveCardToBag();
        engine::SceneObject* notes = the(a.cash);
        EXPECT_TRUE(a.cardReceived);
        EXPECT_TRUE(notes->activeSelf());
        run(1.0f);
        // Half of the 2 s has passed, so the fill is about 0.5; the tolerance of 0.04 allows 0.08
        // s either way for the length of a frame.
        EXPECT_NEAR(fill(notes), 0.5f, 0.04f);
        run(0.95f);
        EXPECT_FALSE(draggable(notes));
        run(0.1f);
        EXPECT_EQ(fill(notes), 1.0f);
        EXPECT_TRUE(draggable(notes)) << "the notes are out 2 s after the card reached the bag";

        a.MoveCashToBag();
        // Fetched before the receipt branch, because when a receipt is wanted the notes alone must
        // not send the customer away.
        CharacterMove* away = a.customer[0]->getComponents<CharacterMove>()[1];
        engine::SceneObject* paper = the(a.receipt);
        if (c.receipt) {
            EXPECT_FALSE(away->isRunning());
            EXPECT_TRUE(paper->activeSelf());
            run(2.05f);
            EXPECT_TRUE(draggable(paper));
            a.MoveReceiptToBag();
            EXPECT_FALSE(paper->activeSelf());
        } else {
            EXPECT_FALSE(paper->activeSelf());
        }
        EXPECT_TRUE(away->isRunning()) << "the customer walks away once the transaction is done";
        EXPECT_FALSE(hud().isSequenceRunning("Timer"));
        EXPECT_FALSE(bag->activeSelf());
        EXPECT_GT(gm().score, 0);
        run(walkOut() + 0.05f);
        EXPECT_EQ(a.customerNumber, 1);
        // A flag left set would carry one customer's progress over to the next.
        EXPECT_FALSE(a.pinEntered || a.balanceEntered || a.printReceipt || a.cashCollected || a.cardReceived);
        EXPECT_TRUE(a.customer[1]->activeSelf()) << "the next customer comes at once";
        EXPECT_TRUE(on(a.cardSlot));
        // Two customers less the one served leaves 1.
        EXPECT_EQ(text(GS::HUD, "Customers"), "1");
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(ATMTest, AfterTheLastCustomerTheShopTakesOverWithAFreshHud) {
    // With a single customer, the first one to leave is also the last.
    ATM& a = playLevel(9, 1);
    untilCardReady();
    throughTheKeypad();
    keys.press("N");
    run(1.6f);
    a.MoveCardToBag();
    run(2.1f);
    a.MoveCashToBag();
    run(walkOut() + 0.05f);
    // The ATM stays in the stack beneath the shop, and the HUD lies on top again.
    const NavigationStack expected{GS::MainMenu, GS::LevelSelection, GS::ATM, GS::Shopping, GS::HUD};
    EXPECT_EQ(mm().navigationStack, expected);
    step();
    EXPECT_EQ(gm().previousState3, GS::Shopping);
    EXPECT_FALSE(errorLogged());
}

TEST_F(ATMTest, TutorialLevelsShowTheDragAndKeypadHintsLaterLevelsOnlyTheReceiptOnes) {
    const struct {
        int level;
        bool hints;
    } cases[] = {{5, true}, {6, false}};
    // Levels 5 and 6 sit on either side of the edge: 5 still has the hints and 6 does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ATM& a = playLevel(c.level, 2);
        untilCardReady();
        EXPECT_EQ(on(a.cardDrag), c.hints);
        a.InsertCard();
        EXPECT_FALSE(on(a.cardDrag));
        run(1.55f);
        EXPECT_EQ(on(a.numberTut), c.hints);
        keys.typeText("9171");
        EXPECT_EQ(on(a.enterTut), c.hints);
        keys.press("Enter");
        keys.typeText("4480");
        keys.press("Enter");
        // Only the answer the customer asked for is marked.
        EXPECT_EQ(on(a.yesTut), a.receiptWanted);
        EXPECT_EQ(on(a.cancelTut), !a.receiptWanted);
        // Y is pressed whatever the customer wanted, so that a receipt comes out and its drag hint
        // can be checked as well.
        keys.press("Y");
        run(1.6f);
        EXPECT_EQ(on(a.bagDrag), c.hints);
        a.MoveCardToBag();
        EXPECT_FALSE(on(a.bagDrag));
        run(2.1f);
        EXPECT_EQ(on(a.cashDrag), c.hints);
        a.MoveCashToBag();
        run(2.1f);
        EXPECT_EQ(on(a.receiptDrag), c.hints);
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(ATMTest, WrongEntriesShowTheErrorPromptAndThePlayerTypesAgain) {
    ATM& a = playLevel(10, 2);
    untilCardReady();
    a.InsertCard();
    run(1.55f);
    ASSERT_TRUE(on(a.calculator));
    keys.typeText("1234");
    EXPECT_EQ(text(GS::ATM, "Machine/Screen/Entry"), "1234");
    keys.press("Enter");
    EXPECT_FALSE(a.pinEntered);
    EXPECT_EQ(text(GS::ATM, "Machine/Screen/Prompt"), "Enter Correct PIN");
    // Typed without clearing first: if the refused 1234 were still in the entry, this would make
    // 12349171 and fail.
    keys.typeText("9171");
    keys.press("Enter");
    EXPECT_TRUE(a.pinEntered);
    keys.typeText("448");
    keys.press("Backspace");
    EXPECT_EQ(text(GS::ATM, "Machine/Screen/Entry"), "") << "Backspace is the machine's Clear key";
    // Only one more than the right amount, so a near miss has to be refused too.
    keys.typeText("4481");
    keys.press("Enter");
    EXPECT_EQ(text(GS::ATM, "Machine/Screen/Prompt"), "Enter Correct Amount");
    keys.typeText("4480");
    keys.press("Enter");
    EXPECT_TRUE(a.balanceEntered);
}

TEST_F(ATMTest, CustomersTheMachineCannotHoldAreCutOrTheLevelEndsCleanly) {
    const struct {
        int customers;
        const char* logged;
        int left;
    } cases[] = {
        {9, "level 12: \"Customers\" 9 is more than the machine's 6 customers; 6 come", 6},
        {0, "level 12 has no customers at the machine; back to the level selection", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customers);
        // Emptied so that each case is judged by its own messages.
        log.clear();
        ATM& a = playLevel(12, c.customers);
        step();
        EXPECT_TRUE(log.contains(c.logged));
        // The machine is read only when customers come. With none, its screen has already been
        // left, and the reference may no longer be good.
        if (c.left > 0) {
            EXPECT_EQ(a.customers, c.left);
        } else {
            EXPECT_EQ(mm().navigationStack.back(), GS::LevelSelection);
        }
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(ATMTest, LeavingMidTransactionLeavesNothingRunning) {
    ATM& a = playLevel(11, 1);
    untilCardReady();
    throughTheKeypad();
    keys.press("Y");
    run(1.6f);
    a.MoveCardToBag();
    // The notes take 2 s to come out, so 0.5 s leaves the sequence in the middle of its work.
    run(0.5f);
    ASSERT_TRUE(a.isSequenceRunning("DispenseCurrency"));
    mm().PopMenuToState(GS::LevelSelection);
    // Far longer than the 1.5 s the notes still needed, so a sequence that outlived its screen
    // would have time to run on and show itself.
    run(10.0f);
    EXPECT_EQ(mm().navigationStack.back(), GS::LevelSelection) << "no shop is pushed by a machine that is gone";
    EXPECT_EQ(mm().liveCopy(GS::ATM), nullptr);
    EXPECT_FALSE(errorLogged());
}

}  // namespace

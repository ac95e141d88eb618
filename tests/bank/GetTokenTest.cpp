/*
 * Checks the token machine: which service buttons it offers, when it prints the slip, and how
 * tapping the slip returns to the hall. machineFor() opens the hall, overwrites its first
 * customer's wishes and calls TokenMenu(), so the machine reads its services from a hall that is
 * really on the stack. Presses then start the timed print, and slipMove() starts the slide that
 * ends in the hand-back.
 */
#include "bank/GetToken.h"

#include "../screens/LevelFlowFixture.h"
#include "presentation/TransitionMove.h"

namespace {

using GS = GameState;

class GetTokenTest : public level_flow::Flow {
protected:
    // The hall with its first customer asking for `services` (token indexes), then the machine.
    GetToken& machineFor(std::vector<int> services, int activities) {
        // `services` holds indexes 0 to 5, while `activities` is the level's own number and may
        // differ from the count of services; some tests below depend on that difference.
        gm().currentCategory = 2;
        gm().currentLevel = 30;
        mm().PushMenu(GS::Gameplay);
        step();
        Gameplay& hall = *live<Gameplay>(GS::Gameplay);
        hall.activities = activities;
        // Clears whatever the hall had set for its customer, so only the services named by the
        // test are asked for.
        hall.openAccount = hall.collectCard = hall.cashDeposit = hall.chequeCash = hall.balanceInquiry = hall.utilityBills =
            false;
        for (int s : services) {
            // The order of this array gives the indexes their meaning: 0 is openAccount, 3 is
            // chequeCash and 5 is utilityBills. It has to match the order of the machine's
            // buttons, which the tests press by the same index.
            bool* flags[] = {&hall.openAccount, &hall.collectCard,    &hall.cashDeposit,
                             &hall.chequeCash,  &hall.balanceInquiry, &hall.utilityBills};
            *flags[s] = true;
        }
        hall.TokenMenu();
        step();
        return *live<GetToken>(GS::TokenSelection);
    }
    // The number is written only at the end of printing, so non-empty text means that the slip is
    // finished.
    bool printed(GetToken& m) { return !m.tokenText->text.empty(); }
    engine::Button& slipButton(GetToken& m) { return *m.tokenSlip->getComponent<engine::Button>(); }
};

TEST_F(GetTokenTest, RequestedServicesTakeTheFirstSlotsInTheFixedOrder) {
    const struct { std::vector<int> services; } cases[] = {{{3, 5}}, {{0}}, {{1, 2, 4}}, {{0, 1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        GetToken& m = machineFor(c.services, int(c.services.size()));
        EXPECT_EQ(m.count, int(c.services.size()));
        EXPECT_EQ(m.rect().localZ, -1250);
        // `slot` moves on only for a wanted service, which packs them without gaps: for {3, 5},
        // service 3 stands in slot 0 and service 5 in slot 1.
        for (int i = 0, slot = 0; i < GetToken::kServices; ++i) {
            const bool wanted = std::find(c.services.begin(), c.services.end(), i) != c.services.end();
            EXPECT_EQ(m.activities[size_t(i)]->activeSelf(), wanted) << i;
            EXPECT_EQ(m.tokenButtons[size_t(i)]->interactable, wanted) << i;
            if (wanted) {
                EXPECT_EQ(m.activities[size_t(i)]->rect().localPosition().x, m.positions[size_t(slot)]->rect().localPosition().x)
                    << "service " << i << " in slot " << slot;
                ++slot;
            }
        }
        EXPECT_TRUE(m.customers[0]->activeSelf());
        EXPECT_TRUE(m.customers[0]->getComponent<engine::Animator>()->getBool("isIdle"));
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
}

TEST_F(GetTokenTest, TheLastPressPrintsTheSlipInTwentySteps) {
    GetToken& m = machineFor({0, 2}, 2);
    m.PressTokenBtnCallBack(0);
    EXPECT_TRUE(m.tickArry[0]->activeSelf());
    EXPECT_FALSE(m.tokenButtons[0]->interactable);
    EXPECT_FALSE(m.tokenSlip->activeSelf()) << "one press of two";
    m.PressTokenBtnCallBack(2);
    EXPECT_TRUE(m.tokenSlip->activeSelf());
    // A 1 s pause comes before the twenty steps of 0.0625 s. This runs 132 frames, or 2.2 s, so 19
    // steps are done and the fill is 19/20 = 0.95; the last step falls at 2.25 s and brings the
    // number and the live slip button.
    run(1.0f + 19 * 0.0625f + 0.01f);
    EXPECT_NEAR(m.token->fillAmount, 0.95f, 1e-5);
    EXPECT_FALSE(printed(m));
    EXPECT_FALSE(slipButton(m).interactable);
    run(0.0625f);
    EXPECT_EQ(m.token->fillAmount, 1);
    ASSERT_TRUE(printed(m));
    const int number = std::stoi(m.tokenText->text);
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 98);
    EXPECT_TRUE(slipButton(m).interactable);
    EXPECT_FALSE(m.isSequenceRunning("PrintToken"));
}

TEST_F(GetTokenTest, APressAfterPrintingBeganPrintsAfresh) {
    // Three services but a level number of 2, so two presses start the print and a third button is
    // still there to press.
    GetToken& m = machineFor({0, 1, 2}, 2);
    m.PressTokenBtnCallBack(0);
    m.PressTokenBtnCallBack(1);
    run(2.5f);
    ASSERT_TRUE(printed(m));
    // A marker that no printed number can equal, so any change of the text proves a second print.
    m.tokenText->text = "old";
    m.PressTokenBtnCallBack(2);
    run(0.95f);
    EXPECT_EQ(m.tokenText->text, "old");
    run(0.2f);
    EXPECT_NE(m.tokenText->text, "old") << "a new number 1 s and a step later";
}

TEST_F(GetTokenTest, UnrequestedServicesCannotBePressed) {
    GetToken& m = machineFor({4}, 1);
    for (int i = 0; i < GetToken::kServices; ++i) EXPECT_EQ(engine::isInteractable(*m.tokenButtons[size_t(i)]), i == 4) << i;
}

TEST_F(GetTokenTest, ACustomerAskingForFewerServicesThanTheLevelStillGetsASlip) {
    // One service against a level number of 3: the machine needs the smaller of the two, or it
    // would wait for presses that have no button.
    GetToken& m = machineFor({3}, 3);
    EXPECT_EQ(m.pressesNeeded(), 1);
    m.PressTokenBtnCallBack(3);
    run(2.5f);
    EXPECT_TRUE(printed(m));
}

TEST_F(GetTokenTest, TappingTheSlipTwiceStillGoesBackToTheHallOnce) {
    GetToken& m = machineFor({0}, 1);
    m.PressTokenBtnCallBack(0);
    run(2.5f);
    m.slipMove();
    run(1.0f);
    // The first slide is still under way after 1 s, so this tap restarts it instead of adding a
    // second one; 1.05 s later the single hand-back has happened.
    m.slipMove();
    EXPECT_TRUE(m.tokenSlip->getComponent<TransitionMove>()->isRunning()) << "the slide replays";
    run(1.05f);
    Gameplay& hall = *live<Gameplay>(GS::Gameplay);
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::Gameplay}));
    EXPECT_TRUE(hall.customers[0]->activeSelf()) << "the customer is back in the hall";
    EXPECT_TRUE(hall.isCallPending("NextCustomer"));
    run(2.0f);
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::Gameplay})) << "no second hand-back";
}

}  // namespace

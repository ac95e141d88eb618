/*
 * Plays the bank hall through whole levels and checks which customer presets are drawn, how the
 * doors and walks are timed, and which screens end up on the navigation stack. Level rows are
 * edited before openLevel() pushes the screens, then Play() starts the sequence and run() moves
 * time to just before or just after an expected change. The token screen takes over in the middle
 * of each customer's route, and serveAtTheMachine() hands control back to the hall.
 */
#include "bank/Gameplay.h"

#include "../screens/LevelFlowFixture.h"
#include "presentation/CharacterMove.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;

class GameplayTest : public level_flow::Flow {
protected:
    // Dereferences without a check, so the Gameplay screen must already be on the stack.
    Gameplay& hall() { return *live<Gameplay>(GS::Gameplay); }
    // The hall of a level as the level selection starts it, before play.
    Gameplay& openLevel(int level) {
        // Category and level are set before any screen is pushed, so the hall finds them when it
        // opens. The step then gives the new screens one frame before the reference is handed out.
        gm().currentCategory = 2;
        gm().currentLevel = level;
        mm().PushMenu(GS::LevelSelection);
        mm().PushMenu(GS::Gameplay);
        mm().PushMenu(GS::HUD);
        step();
        return hall();
    }
    float door(const engine::Ref<engine::Image>& leaf) { return leaf->fillAmount; }
    engine::Animator& figureAnimator(int i) { return *hall().customerAnimators[size_t(i)]; }
    // Serves the customer at the machine: the token screen's hand-back and pop.
    void serveAtTheMachine() {
        // A failed ASSERT here leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_EQ(mm().navigationStack.back(), GS::TokenSelection);
        GetToken* machine = live<GetToken>(GS::TokenSelection);
        ASSERT_NE(machine, nullptr);
        machine->SwitchGamePlayScene();
        step();
    }
};

TEST_F(GameplayTest, PresetsAreDrawnFromTheRowsOfTheLevelsServiceGroup) {
    const struct {
        const char* what;
        int level, activities;
        int first, last;  // -1: the preset keeps its previous value
    } cases[] = {
        {"one service", 20, 1, 0, 5},
        {"three services in a tutorial level", 24, 3, 20, 30},
        {"four services in a tutorial level keep the preset", 22, 4, -1, -1},
        {"four services from level 25", 25, 4, 31, 39},
        {"six services", 40, 6, 50, 59},
        {"services outside 1 to 6 keep the preset", 40, 7, -1, -1},
        {"a cash-machine level keeps the preset", 5, 2, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game_test::levelRow(size_t(c.level)).activityNumber = c.activities;
        game_test::levelRow(size_t(c.level)).customerCount = 3;
        Gameplay& g = openLevel(c.level);
        // Starts the list afresh so that the size check below counts only the 200 draws of this
        // loop.
        game_test::session().customers.clear();
        for (int draw = 0; draw < 200; ++draw) {
            // 17 lies outside every range in the table, so a preset that is still 17 was kept and
            // one inside its range was really drawn.
            g.customerPreset = 17;
            g.GetCustomerActivities();
            if (c.first < 0) {
                ASSERT_EQ(g.customerPreset, 17);
            } else {
                ASSERT_GE(g.customerPreset, c.first);
                ASSERT_LE(g.customerPreset, c.last);
            }
        }
        // A customer is recorded on every call, even in the cases where the preset keeps its old
        // value.
        EXPECT_EQ(game_test::session().customers.size(), 200u);
        EXPECT_EQ(game_test::session().customers.back(), g.customerPreset);
        // The flags are the drawn row's.
        EXPECT_EQ(g.openAccount, game_test::customerRow(size_t(g.customerPreset)).openAccount);
        EXPECT_EQ(g.utilityBills, game_test::customerRow(size_t(g.customerPreset)).utilityBills);
        // Leaves the hall so that the next case opens it again with its own level row.
        mm().PopMenuToState(GS::MainMenu);
        step();
    }
    EXPECT_TRUE(log.contains("level 40: \"ActivityNumber\" 7 is outside 1 to 6"));
}

TEST_F(GameplayTest, DoorsOpenInTwentyStepsLetTheCustomerInAndCloseBehind) {
    Gameplay& g = openLevel(20);
    EXPECT_EQ(door(g.rightDoor), 1);
    g.Play();
    // Twenty steps of 0.0625 s make 1.25 s. This wait rounds to 72 frames, or 1.2 s, which is past
    // step 19 at 1.1875 s and short of step 20, so the fill is 1 - 19/20 = 0.05. Four more frames
    // reach 1.267 s and finish the opening.
    run(1.25f - 0.0625f + 0.01f);
    EXPECT_NEAR(door(g.rightDoor), 0.05f, 1e-5);
    EXPECT_FALSE(g.customers[0]->activeSelf());
    run(0.0625f);
    EXPECT_EQ(door(g.leftDoor), 0);
    EXPECT_EQ(door(g.rightDoor), 0);
    EXPECT_TRUE(g.customers[0]->activeSelf());
    EXPECT_TRUE(figureAnimator(0).getBool("isWalk"));
    EXPECT_TRUE(g.customers[0]->getComponents<CharacterMove>()[0]->isRunning());
    run(2.1f);  // the doors start closing 2 s after the customer came in
    EXPECT_GT(door(g.rightDoor), 0);
    run(1.25f);
    EXPECT_EQ(door(g.rightDoor), 1);
    EXPECT_FALSE(g.isSequenceRunning("OpenDoors"));
    EXPECT_FALSE(g.isSequenceRunning("CloseDoors"));
}

TEST_F(GameplayTest, EveryCustomerGoesThroughTheMachineToASeatThenTheCounterIsPushed) {
    game_test::levelRow(20).customerCount = 2;
    Gameplay& g = openLevel(20);
    g.Play();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        // Two figures of three are used, and each pass of the loop starts with the doors closed
        // for the customer whose index is c.
        run(1.3f + 1.0f);  // doors, then the 1 s walk to the machine
        EXPECT_TRUE(figureAnimator(c).getBool("isPointing"));
        EXPECT_FALSE(figureAnimator(c).getBool("isWalk"));
        run(2.0f);
        EXPECT_FALSE(g.customers[size_t(c)]->activeSelf()) << "the token screen draws the customer";
        serveAtTheMachine();
        EXPECT_TRUE(g.customers[size_t(c)]->activeSelf());
        EXPECT_EQ(g.customers[size_t(c)]->rect().localEulerAngles.y, -180);
        // The figure carries two CharacterMove components: index 0 walks it from the door to the
        // machine, index 1 from the machine to its seat.
        CharacterMove* toSeat = g.customers[size_t(c)]->getComponents<CharacterMove>()[1];
        EXPECT_EQ(toSeat->to.x, g.positions[size_t(c)]->rect().localPosition().x);
        run(1.05f);
        EXPECT_TRUE(figureAnimator(c).getBool("isSitting"));
        EXPECT_EQ(g.customers[size_t(c)]->rect().localEulerAngles.y, 0);
        EXPECT_EQ(g.customers[size_t(c)]->rect().anchoredPosition.x, g.positions[size_t(c)]->rect().anchoredPosition.x);
        if (c == 0) {
            // With the 1.05 s already run since the token, this makes about 2.95 s, just short of
            // the 3 s wait; the next 0.1 s crosses it.
            run(1.9f);
            EXPECT_EQ(g.customerCounter, 0);
            run(0.1f);
            EXPECT_EQ(g.customerCounter, 1) << "the next customer 3 s after the token";
        }
    }
    EXPECT_EQ(mm().navigationStack.back(), GS::HUD);
    run(2.0f);
    // The counter is slipped in beneath the HUD, which stays on top of the stack.
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::LevelSelection, GS::Gameplay, GS::BankCounter, GS::HUD}));
    EXPECT_EQ(game_test::session().customers.size(), 2u) << "one preset per customer, in order of entry";
}

TEST_F(GameplayTest, BadLevelDataIsLoggedAndTheLevelStillEndsWell) {
    game_test::levelRow(30).customerCount = 9;  // the hall has three figures
    Gameplay& g = openLevel(30);
    EXPECT_EQ(g.noOfCustomers, 3);
    EXPECT_TRUE(log.contains("level 30: \"Customers\" 9 is more than the hall's 3 figures"));
    mm().PopMenuToState(GS::MainMenu);
    step();

    // Cutting the table to 25 rows leaves indexes 0 to 24, so level 40 has nothing to read and the
    // hall opens with no customers.
    game_test::tables().levels.resize(25);
    game_test::tables().levels.resize(25);
    Gameplay& missing = openLevel(40);
    EXPECT_EQ(missing.noOfCustomers, 0);
    EXPECT_TRUE(log.contains("level 40 has no record in the level table"));
    mm().PopMenu();  // the HUD: the target's play calls Play on the uncovered hall
    // With nobody to serve, Play() must leave the hall at once, otherwise the player would be
    // stuck in an empty level.
    missing.Play();
    step();
    EXPECT_EQ(mm().navigationStack.back(), GS::LevelSelection);
}

}  // namespace

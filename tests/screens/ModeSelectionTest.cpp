#include "screens/ModeSelection.h"

#include "LevelFlowFixture.h"
#include "services/AdRequests.h"

namespace {

using GS = GameState;

class ModeSelectionTest : public level_flow::Flow {};

TEST_F(ModeSelectionTest, AModeSetsTheFamilyAndOpensItsLevels) {
    int interstitials = 0;
    ads::install({[&] { ++interstitials; }, nullptr});
    mm().PushMenu(GS::ModeSelection);
    step();
    live<ModeSelection>(GS::ModeSelection)->ModeButtonClicked(2);
    step();
    ads::uninstall();
    EXPECT_EQ(gm().currentCategory, 2);
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection, GS::LevelSelection}));
    EXPECT_EQ(interstitials, 1);
}

// Back and forth between the menu and the level map, then back: the level map's back goes
// to the mode screen and the mode screen's to the one main menu, showing.
TEST_F(ModeSelectionTest, BackButtonsReturnToTheOneMainMenu) {
    for (bool fromLevels : {false, true}) {
        SCOPED_TRACE(fromLevels ? "from the levels" : "from the modes");
        for (int round = 0; round < 2; ++round) {
            mm().PushMenu(GS::ModeSelection);
            step();
            if (fromLevels) {
                live<ModeSelection>(GS::ModeSelection)->ModeButtonClicked(1);
                step();
                live<LevelSelection>(GS::LevelSelection)->BackButtonCallBack();
                step();
                EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::ModeSelection}));
                live<ModeSelection>(GS::ModeSelection)->BackButtonCallBack();
            } else {
                live<ModeSelection>(GS::ModeSelection)->BackButtonCallBack();
            }
            step();
            EXPECT_EQ(mm().navigationStack, NavigationStack{GS::MainMenu});
        }
        // A screen pushed over it and popped again leaves the main menu showing.
        mm().PushMenu(GS::ModeSelection);
        step();
        mm().PopMenu();
        step();
        BaseMenu* menu = mm().liveCopy(GS::MainMenu);
        ASSERT_NE(menu, nullptr) << "no main menu is showing";
        EXPECT_TRUE(menu->object().activeInHierarchy());
    }
}

}  // namespace

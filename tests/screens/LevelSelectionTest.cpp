/*
 * Drives the level map through the menu stack and checks what it makes of saved progress: which
 * buttons are open, which stars they show, where the key focus sits and what a press starts. A
 * test writes progress, star slots or level rows first, then calls open(), since the screen is
 * judged by the state it finds when pushed. Bank levels sit behind an offset: in mode 2 button b
 * stands for level 20 + b. Time moves only through step() and run(), so the loading delay is
 * measured in simulated seconds.
 */
#include "screens/LevelSelection.h"

#include "LevelFlowFixture.h"
#include "presentation/TransitionMove.h"
#include "screens/ItemPlaceHolder.h"
#include "tests/core/SessionAccess.h"

namespace {

using GS = GameState;

class LevelSelectionTest : public level_flow::Flow {
protected:
    LevelSelection& open(int mode) {
        gm().currentCategory = mode;
        mm().PushMenu(GS::LevelSelection);
        step();
        return *live<LevelSelection>(GS::LevelSelection);
    }
    void close() {
        mm().PopMenu();
        step();
    }
    // Both signs must agree: a button that is clickable but still shows its lock counts as locked
    // here.
    static bool unlocked(LevelSelection& s, int i) {
        engine::Button& b = *s.levelButtons[size_t(i)];
        return b.interactable && !b.getComponent<ItemPlaceHolder>()->lockImage->activeSelf();
    }
    static bool scrolls(LevelSelection& s) { return s.scroll->getComponent<TransitionMove>()->enabled(); }
    void press(const char* key) {
        keys.press(key);
        step();
    }
};

TEST_F(LevelSelectionTest, SavedProgressUnlocksButtonsAndScrollsLongLists) {
    // Mode 1 reads level and mode 2 reads levelTwo less 20, so 30 gives button 10. Progress beyond
    // the list is capped: 25 in mode 1 ends at button 19, and 75 in mode 2 would be 55 but ends at
    // 39.
    const struct {
        int mode, level, levelTwo;
        int lastUnlocked;
        bool scroll;
        int shown;
    } cases[] = {
        {1, 0, 20, 0, false, 20},
        {1, 25, 20, 19, true, 20},
        {2, 0, 20, 0, false, 40},
        // a level past the first page opens the list on its page: the eleventh already
        {2, 0, 29, 9, false, 40},
        {2, 0, 30, 10, true, 40},
        {2, 0, 75, 39, true, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", level " + std::to_string(c.level) + ", levelTwo " +
                     std::to_string(c.levelTwo));
        gm().level = c.level;
        gm().levelTwo = c.levelTwo;
        LevelSelection& s = open(c.mode);
        EXPECT_EQ(s.levelNumber, c.lastUnlocked);
        // Goes through all 40 buttons even in mode 1, where buttons 20 to 39 must be both hidden
        // and locked.
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(unlocked(s, i), i <= c.lastUnlocked) << "button " << i;
            EXPECT_EQ(s.levelButtons[size_t(i)]->object().activeSelf(), i < c.shown) << "button " << i;
        }
        EXPECT_EQ(scrolls(s), c.scroll);
        close();
    }
}

TEST_F(LevelSelectionTest, UnlockedButtonsShowTheirSavedStars) {
    gm().levelTwo = 22;
    // Button b reads slot 21 + b, so slot 22 is button 1 and slot 24 is button 3, which levelTwo
    // 22 leaves locked. Slot 23 is not set, which gives button 2 its three empty stars.
    game_test::stars()[21] = 3;  // level index 20, recorded one slot up
    game_test::stars()[22] = 1;
    game_test::stars()[24] = 2;  // a locked level's stars are not shown
    LevelSelection& s = open(2);
    const struct {
        int button;
        std::vector<std::string> sprites;
    } cases[] = {
        {0, {"ui/star_gold", "ui/star_gold", "ui/star_gold"}},
        {1, {"ui/star_gold", "ui/star_empty", "ui/star_empty"}},
        {2, {"ui/star_empty", "ui/star_empty", "ui/star_empty"}},
    };
    for (const auto& c : cases) {
        auto* holder = s.levelButtons[size_t(c.button)]->getComponent<ItemPlaceHolder>();
        ASSERT_EQ(holder->stars.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            // An unearned star stays active and only changes its sprite; hidden stars are the mark
            // of a locked button.
            EXPECT_TRUE(holder->stars[k]->activeSelf());
            EXPECT_EQ(holder->stars[k]->getComponent<engine::Image>()->sprite, c.sprites[k]) << c.button << "/" << k;
        }
    }
    EXPECT_FALSE(s.levelButtons[3]->getComponent<ItemPlaceHolder>()->stars[0]->activeSelf());
}

TEST_F(LevelSelectionTest, ALevelStartsAfterTheLoadingOverlayOnceHoweverOftenPressed) {
    gm().levelTwo = 20;
    LevelSelection& s = open(2);
    s.SelectLevelButtonCallBack(0);
    EXPECT_EQ(gm().currentLevel, 20);
    EXPECT_TRUE(s.loadingMenu->activeSelf());
    run(0.5f);
    // Pressed halfway through the delay: if this restarted the wait, the level would not be up at
    // 1.05 seconds.
    s.SelectLevelButtonCallBack(0);
    run(0.45f);
    EXPECT_EQ(mm().navigationStack.back(), GS::LevelSelection);
    run(0.1f);
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::LevelSelection, GS::Gameplay, GS::HUD, GS::LevelTarget}));
    // Long enough for a delay begun by the second press to run out as well, so a second start
    // would show as extra screens.
    run(1.0f);
    EXPECT_EQ(mm().navigationStack.size(), 5u) << "the second press started nothing";
}

TEST_F(LevelSelectionTest, ALevelWithoutARecordIsRefusedAndTheMapStays) {
    game_test::tables().levels.resize(21);  // the table ends at level 20
    gm().levelTwo = 22;
    LevelSelection& s = open(2);
    // Button 2 is level 22, unlocked by the progress but beyond the shortened table.
    s.SelectLevelButtonCallBack(2);
    run(1.1f);
    EXPECT_EQ(mm().navigationStack, (NavigationStack{GS::MainMenu, GS::LevelSelection}));
    EXPECT_TRUE(log.contains("level 22 has no record in the level table"));
    EXPECT_FALSE(s.loadingMenu->activeSelf());
}

TEST_F(LevelSelectionTest, ArrowKeysMoveAFocusOverUnlockedButtonsAndEnterPressesIt) {
    gm().levelTwo = 32;  // buttons 0..12, the last on the second page
    LevelSelection& s = open(2);
    EXPECT_EQ(s.focused(), 12) << "the newest level";
    EXPECT_EQ(s.page(), 1);
    EXPECT_EQ(s.focusFrame->parent(), &s.levelButtons[12]->object());
    EXPECT_TRUE(s.focusFrame->activeSelf());
    // Up and Down move by a row of five and a page holds ten buttons. Right from 12 stays because
    // 13 is locked; Down from 11 would reach 16, so it stops at 12, the last unlocked.
    const struct {
        const char* key;
        int focus, page;
    } moves[] = {
        {"Right", 12, 1}, {"Left", 11, 1}, {"Up", 6, 0}, {"Down", 11, 1}, {"Down", 12, 1}, {"Left", 11, 1},
    };
    for (const auto& m : moves) {
        press(m.key);
        EXPECT_EQ(s.focused(), m.focus) << m.key;
        EXPECT_EQ(s.page(), m.page) << m.key;
        EXPECT_EQ(s.focusFrame->parent(), &s.levelButtons[size_t(m.focus)]->object());
    }
    press("Enter");
    EXPECT_EQ(gm().currentLevel, 31);
    EXPECT_TRUE(s.loadingMenu->activeSelf());
    press("Left");
    EXPECT_EQ(s.focused(), 11) << "keys wait while the level loads";
}

}  // namespace

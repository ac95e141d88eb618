#pragma once
// The level map of one family: a button per level, unlocked up to the saved progress,
// each showing the stars saved for its level and every one its number. Page dots say
// which page is in view; an arrow with no page beyond it is greyed and takes no tap. A
// pressed button shows the loading
// overlay for a second, then starts the level with its playing screen, the HUD and the
// level target. The arrow keys move a visible focus over the unlocked buttons and
// Enter presses the focused one.
#include <vector>

#include "core/BaseMenu.h"
#include "engine/ui/Graphic.h"

class LevelSelection : public BaseMenu {
    TR_COMPONENT(LevelSelection)
public:
    std::vector<engine::Ref<engine::Button>> levelButtons;
    engine::Ref<engine::SceneObject> loadingMenu;
    engine::Ref<engine::SceneObject> scroll;
    int levelNumber = 0;
    int category = 0;

    // The focus ring, moved onto the focused button.
    engine::Ref<engine::SceneObject> focusFrame;
    engine::Ref<engine::Button> previousPage;
    engine::Ref<engine::Button> nextPage;
    // One dot a page, in order; those past the family's pages are hidden.
    std::vector<engine::Ref<engine::Image>> pageDots;
    // The list is laid out in pages of buttonsPerPage, columns to a row, pageWidth apart.
    int buttonsPerPage = 10;
    int columns = 5;
    float pageWidth = 1280;

    void onStart() override;
    void onUpdate(float deltaTime) override;
    // Its frame step only answers the arrow keys and Enter.
    bool busy() const override { return false; }

    void SelectLevelButtonCallBack(int level);
    void GameStart();
    void BackButtonCallBack();
    // The page arrows: -1 the previous page, +1 the next.
    void ScrollPage(int direction);

    // Level buttons this family shows: 20 for the cash machine and shop, 40 for the bank.
    int buttonsShown() const;
    int pages() const;
    int focused() const { return focus_; }
    int page() const { return page_; }

private:
    void showStars(int button);
    void moveFocus(int to, bool scrollToIt);
    void scrollTo(int page);
    void showPage();
    int focus_ = 0;
    int page_ = 0;
};

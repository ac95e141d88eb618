/*
 * Builds one family's level map from the saved progress, keeps a page and a keyboard focus over
 * it, and starts the chosen level. onStart works out the newest unlocked button, unlocks the
 * buttons up to it, and sets the opening page before placing the focus, because the focus ring
 * shows only on the page in view. Arrows and keys both change pages through scrollTo, which keeps
 * page_, the dots and the ring in step. A press stores the level in GameManager, and GameStart
 * reads it back a second later. Positions in the list count from 0 within the family, while
 * GameManager's level index runs across both families.
 */
#include "screens/LevelSelection.h"

#include <algorithm>
#include <string>

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Keys.h"
#include "engine/ui/Raycast.h"
#include "presentation/SoundCalls.h"
#include "presentation/SoundManager.h"
#include "presentation/TransitionMove.h"
#include "progress/ContentRules.h"
#include "progress/GameStats.h"
#include "screens/ItemPlaceHolder.h"
#include "screens/ScreenNavigation.h"
#include "services/CustomAnalytics.h"

// "GameStart" is registered here by the same name that callLater and isCallPending use below, so
// the strings have to change together.
TR_REFLECT(LevelSelection, BaseMenu) {
    t.field("levelButtons", &LevelSelection::levelButtons);
    t.field("loadingMenu", &LevelSelection::loadingMenu);
    t.field("scroll", &LevelSelection::scroll);
    t.field("focusFrame", &LevelSelection::focusFrame);
    t.field("previousPage", &LevelSelection::previousPage);
    t.field("nextPage", &LevelSelection::nextPage);
    t.field("pageDots", &LevelSelection::pageDots);
    t.field("buttonsPerPage", &LevelSelection::buttonsPerPage);
    t.field("columns", &LevelSelection::columns);
    t.field("pageWidth", &LevelSelection::pageWidth);
    t.op("SelectLevelButtonCallBack", &LevelSelection::SelectLevelButtonCallBack);
    t.op("GameStart", &LevelSelection::GameStart);
    t.op("BackButtonCallBack", &LevelSelection::BackButtonCallBack);
    t.op("ScrollPage", &LevelSelection::ScrollPage);
}

namespace {
// The families share one run of level indexes: those below kFirstBankLevel belong to the cash
// machine and the rest to the bank, so the two counts add up to kLevelCount.
constexpr int kAtmButtons = tables::kFirstBankLevel;
constexpr int kBankButtons = tables::kLevelCount - tables::kFirstBankLevel;

// Only the first level index of each family is offset.
int levelIndex(int category, int button) { return category == 2 ? button + tables::kFirstBankLevel : button; }

// An arrow with nowhere to go is greyed out and takes no tap.
void enableArrow(const engine::Ref<engine::Button>& arrow, bool on) {
    // An arrow that is not set is skipped, so a layout may do without one.
    engine::Button* b = arrow.get();
    if (!b) return;
    b->interactable = on;
    const engine::Color look = on ? engine::Color{1, 1, 1, 1} : engine::Color{0.75f, 0.75f, 0.8f, 0.45f};
    if (auto* img = b->getComponent<engine::Image>()) img->color = look;
    // Images directly under the arrow take the same tint, so that the whole arrow looks greyed and
    // not just its background.
    for (const auto& child : b->object().children())
        if (auto* img = child->getComponent<engine::Image>()) img->color = look;
}
}  // namespace

// The family's count is capped by the buttons really in the list, so a short list never gives an
// index past its end. A category other than 1 or 2 shows the whole list.
int LevelSelection::buttonsShown() const {
    const int listed = int(levelButtons.size());
    return category == 1 ? std::min(listed, kAtmButtons) : category == 2 ? std::min(listed, kBankButtons) : listed;
}

// Rounds up, so a part-filled last page still counts: 20 buttons at 10 a page give (20 + 9) / 10 =
// 2 pages, and 21 would give 3. The page size is taken as at least 1 to avoid a division by zero.
int LevelSelection::pages() const {
    const int per = std::max(buttonsPerPage, 1);
    return (buttonsShown() + per - 1) / per;
}

void LevelSelection::onStart() {
    category = GameManager::require().currentCategory;
    GameManager& gm = GameManager::require();
    // levelNumber is the newest unlocked button, counted within the family and capped at its last
    // one. With the bank starting at index 20, a levelTwo of 23 gives button 3; a levelTwo below
    // 20 gives a negative number, meaning that nothing is unlocked.
    if (category == 1) levelNumber = std::min(gm.level, kAtmButtons - 1);
    else if (category == 2) levelNumber = std::min(gm.levelTwo - tables::kFirstBankLevel, kBankButtons - 1);

    // The cash-machine family has half the bank's levels: its list ends at 20.
    for (int i = buttonsShown(); i < int(levelButtons.size()); ++i)
        if (engine::Button* b = levelButtons[size_t(i)].get()) b->object().setActive(false);
    // Buttons are labelled with the game's level numbers: the bank family's run from 21.
    for (int i = 0; i < buttonsShown() && i < int(levelButtons.size()); ++i)
        if (engine::Button* b = levelButtons[size_t(i)].get())
            if (engine::SceneObject* label = b->object().find("Number"))
                if (auto* t = label->getComponent<engine::Text>()) t->text = std::to_string(levelIndex(category, i) + 1);

    if (focusFrame) focusFrame->setActive(false);
    // Comes before the early return, so the dots and arrows are right even when no level is
    // unlocked.
    showPage();
    if (levelNumber < 0) return;

    if (levelNumber >= int(levelButtons.size()))
        engine::logError("LevelSelection on " + object().path() + ": level " + std::to_string(levelNumber + 1) +
                         " is unlocked but the list has " + std::to_string(levelButtons.size()) + " buttons");
    // An empty list makes this -1: the loop below does not run and moveFocus turns the value down.
    const int last = std::min(levelNumber, int(levelButtons.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        engine::Button* b = levelButtons[size_t(i)].get();
        if (!b) continue;
        b->interactable = true;
        if (auto* holder = b->getComponent<ItemPlaceHolder>())
            if (engine::SceneObject* lock = holder->lockImage.get()) lock->setActive(false);
        showStars(i);
    }
    // Opens on the page of the newest unlocked level, so that it is in view.
    if (levelNumber >= buttonsPerPage) {
        // Button 23 at 10 a page is on page 2, so with pages 1280 apart the list's target is x =
        // -2560 and its y stays as it was. Levels on page 0 need no move. page_ changes only if
        // the list has a TransitionMove; otherwise the dots would name a page that is not in view.
        engine::SceneObject* list = scroll.get();
        if (auto* move = list ? list->getComponent<TransitionMove>() : nullptr) {
            page_ = std::clamp(levelNumber / std::max(buttonsPerPage, 1), 0, std::max(pages() - 1, 0));
            move->to = {-float(page_) * pageWidth, move->to.y};
            move->setEnabled(true);
            showPage();
        }
    }
    // On the page the list opens at; the focus shows once that page is in view.
    moveFocus(last, false);
}

// The caller must have checked that the button is set, since it is used here without a test. Bank
// button 3 is level index 23, so its stars are read from slot 24; a slot past the end of the saved
// list counts as no stars, and a saved value outside 0 to 3 is brought into that range.
void LevelSelection::showStars(int button) {
    auto* holder = levelButtons[size_t(button)]->getComponent<ItemPlaceHolder>();
    if (!holder) return;
    // The level-complete screen records a level's stars one slot above its index.
    const size_t slot = size_t(levelIndex(category, button) + 1);
    const auto& saved = GameSession::of(*this).levelStars();
    holder->level = levelIndex(category, button);
    holder->noOfStars = slot < saved.size() ? std::clamp(saved[slot], 0, 3) : 0;
    for (size_t k = 0; k < holder->stars.size(); ++k) {
        engine::SceneObject* star = holder->stars[k].get();
        if (!star) continue;
        star->setActive(true);
        if (engine::Image* img = star->getComponent<engine::Image>())
            img->sprite = int(k) < holder->noOfStars ? "ui/star_gold" : "ui/star_empty";
    }
}

void LevelSelection::onUpdate(float) {
    // Keys are for the screen in front: none while a dialog or the store covers the map.
    if (engine::inputBlockedUpTree(object())) return;
    if (engine::SceneObject* loading = loadingMenu.get(); loading && loading->activeSelf()) return;
    // Past this point the clamp's upper bound is at least 0 and focus_ indexes a real entry; an
    // empty list or a negative levelNumber would break both.
    if (levelNumber < 0 || levelButtons.empty()) return;
    // The keys add up, so Left and Right in the same frame cancel out. With 5 columns and 10
    // buttons a page, Down from button 7 goes to 12, the same column in the next page's top row;
    // if only buttons 0 to 9 are unlocked it stops at 9.
    int to = focus_;
    if (engine::Keys::keyDown("Left")) to -= 1;
    if (engine::Keys::keyDown("Right")) to += 1;
    if (engine::Keys::keyDown("Up")) to -= columns;
    if (engine::Keys::keyDown("Down")) to += columns;
    if (to != focus_) moveFocus(std::clamp(to, 0, std::min(levelNumber, buttonsShown() - 1)), true);
    // Handled after the arrows, so Enter in the same frame presses the button just moved to.
    if (engine::Keys::keyDown("Enter"))
        if (engine::Button* b = levelButtons[size_t(focus_)].get(); b && b->interactable) b->click();
}

// focus_ is set before scrollTo, which reads it to decide whether the ring shows. Moving from
// button 9 to 10 changes the page from 0 to 1 when scrollToIt is true; when it is false, or the
// list cannot move, page_ stays and the ring is hidden if its button is on another page.
void LevelSelection::moveFocus(int to, bool scrollToIt) {
    if (to < 0 || to >= int(levelButtons.size())) return;
    focus_ = to;
    engine::Button* b = levelButtons[size_t(to)].get();
    engine::SceneObject* ring = focusFrame.get();
    if (!b || !ring) return;
    const int onPage = to / std::max(buttonsPerPage, 1);
    if (onPage != page_ && scrollToIt) scrollTo(onPage);
    ring->setParent(&b->object(), false);
    // The position is cleared after the change of parent, so that no offset from the previous
    // button is carried over.
    ring->rect().setLocalPosition({0, 0, 0});
    ring->setActive(onPage == page_);
}

// Without a list or its TransitionMove nothing changes, page_ included, so the page state never
// runs ahead of the list. A page number outside the range is brought to the nearest page.
void LevelSelection::scrollTo(int to) {
    to = std::clamp(to, 0, std::max(pages() - 1, 0));
    engine::SceneObject* list = scroll.get();
    auto* move = list ? list->getComponent<TransitionMove>() : nullptr;
    if (!move) return;
    page_ = to;
    // Starts from where the list is now, not from the old page's place, so a second press during a
    // slide does not make it jump.
    move->from = list->rect().anchoredPosition;
    move->to = {-float(to) * pageWidth, move->from.y};
    move->setEnabled(true);
    move->playForward();
    showPage();
    // The page arrows leave focus_ alone: the ring hides when its button's page is left and shows
    // again on return.
    if (engine::SceneObject* ring = focusFrame.get()) ring->setActive(focus_ / std::max(buttonsPerPage, 1) == page_);
}

void LevelSelection::showPage() {
    const int count = pages();
    for (size_t i = 0; i < pageDots.size(); ++i) {
        engine::Image* dot = pageDots[i].get();
        if (!dot) continue;
        // A family with a single page shows no dots at all.
        dot->object().setActive(int(i) < count && count > 1);
        const bool here = int(i) == page_;
        dot->sprite = here ? "ui/button_round_orange" : "ui/button_round_blue";
        dot->color = here ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0.6f};
        const float size = here ? 32.0f : 22.0f;
        dot->object().rect().sizeDelta = {size, size};
    }
    enableArrow(previousPage, page_ > 0);
    enableArrow(nextPage, page_ < count - 1);
}

void LevelSelection::ScrollPage(int direction) {
    sounds::oneShot(&SoundManager::buttonclick);
    // Only the sign counts, so one press moves one page however large the number is; 0 counts as
    // forward.
    scrollTo(page_ + (direction < 0 ? -1 : 1));
}

// The argument is the button's place in this family's list, not a level index: with the bank
// starting at 20, its button 0 sets currentLevel to 20.
void LevelSelection::SelectLevelButtonCallBack(int button) {
    // One start per press: the overlay is up until the level starts.
    if (isCallPending("GameStart")) return;
    sounds::oneShot(&SoundManager::buttonclick);
    GameManager& gm = GameManager::require();
    if (category == 2) gm.currentLevel = button + tables::kFirstBankLevel;
    else if (category == 1) gm.currentLevel = button;
    if (engine::SceneObject* loading = loadingMenu.get()) loading->setActive(true);
    callLater("GameStart", 1.0f);
}

void LevelSelection::GameStart() {
    // The overlay goes first, so that if the level has no record and cannot start, the map is
    // uncovered and answers keys again.
    if (engine::SceneObject* loading = loadingMenu.get()) loading->setActive(false);
    GameManager& gm = GameManager::require();
    if (!GameSession::of(*this).tables().level(gm.currentLevel)) {
        engine::logError("level " + std::to_string(gm.currentLevel) +
                         " has no record in the level table (progression); it cannot start");
        return;
    }
    MenuManager& menus = MenuManager::require();
    // The order of the pushes is the stacking order: playing screen, HUD, then the level target in
    // front. LevelTarget's play button relies on this, as it pops one menu and expects the playing
    // screen to be live beneath.
    if (gm.currentCategory == 2) {
        menus.PushMenu(GameState::Gameplay);
        menus.PushMenu(GameState::HUD);
    } else if (gm.currentCategory == 1) {
        menus.PushMenu(GameState::ATM);
        menus.PushMenu(GameState::HUD);
    }
    menus.PushMenu(GameState::LevelTarget);
    CustomAnalytics::logDesignEvent("Mode_" + std::to_string(gm.currentCategory) + "_Level_" +
                                    std::to_string(gm.currentLevel + 1) + "_Selected");
}

void LevelSelection::BackButtonCallBack() {
    sounds::oneShot(&SoundManager::buttonclick);
    backToModeSelection();
}

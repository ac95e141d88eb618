#include "app/autoplay/Strategies.h"

#include <cmath>
#include <string>
#include <string_view>

#include "app/autoplay/ScenePaths.h"
#include "engine/base/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Raycast.h"

namespace app::autoplay {
namespace {

using namespace scene;

std::optional<int> number(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    try {
        size_t used = 0;
        int n = std::stoi(*text, &used);
        if (used != text->size()) return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

engine::SceneObject* findShownChild(const engine::SceneObject& o, std::string_view name) {
    for (const auto& c : o.children())
        if (c->name == name && c->activeInHierarchy()) return c.get();
    return nullptr;
}

// ---- ads: close what can be closed, sit out what cannot yet ----
bool seesAd(Player& p) { return p.shown(kInterstitial) || p.shown(kRewarded); }
bool playAd(Player& p, LevelRun&) {
    for (std::string_view close : {kInterstitialClose, kRewardedClose})
        if (p.tappable(close)) return p.tap(close);
    p.wait(0.25f);
    return true;
}

// ---- consent: a player who wants to play accepts ----
bool seesConsent(Player& p) { return p.shown(kConsentAccept); }
bool playConsent(Player& p, LevelRun&) { return p.tap(kConsentAccept); }

// ---- pause, reached only when a level cannot be played on: home ----
bool seesPause(Player& p) { return p.shownIn(kPause, kPauseHome); }
bool playPause(Player& p, LevelRun&) {
    engine::SceneObject* home = p.shownIn(kPause, kPauseHome);
    return home && p.tap(*home);
}

// ---- main menu ----
bool seesMainMenu(Player& p) { return p.shown(kMainMenuPlay); }
bool playMainMenu(Player& p, LevelRun& run) {
    if (run.started) {  // back at the front with the level behind: it is over
        run.over = true;
        return true;
    }
    return p.tap(kMainMenuPlay);
}

// ---- modes ----
bool seesModes(Player& p) { return p.shown(kAtmAndShopMode); }
bool playModes(Player& p, LevelRun& run) {
    if (run.started) {
        run.over = true;
        return true;
    }
    int family = familyOf(run.level);
    if (!p.tap(family == 0 ? kAtmAndShopMode : kBankMode)) return false;
    run.family = family;
    return true;
}

// ---- level selection: the level's button by the number on it ----
engine::SceneObject* levelButton(Player& p, int level) {
    engine::SceneObject* list = p.shown(kLevelList);
    if (!list) return nullptr;
    const std::string want = std::to_string(level + 1);  // the buttons count levels from 1
    for (const auto& b : list->children()) {
        if (!b->activeInHierarchy()) continue;
        for (const auto& c : b->children())
            if (c->name == kLevelButtonNumber && c->activeInHierarchy())
                if (auto* t = c->getComponent<engine::Text>(); t && t->text == want) return b.get();
    }
    return nullptr;
}

// The list shows a page of levels at a time: on to the page that holds LEVEL.
bool turnPage(Player& p, int level) {
    engine::SceneObject* list = p.shown(kLevelList);
    if (!list) return false;
    std::optional<int> lowest;
    for (const auto& b : list->children()) {
        if (!b->activeInHierarchy() || !p.tappable(*b)) continue;
        engine::SceneObject* n = findShownChild(*b, kLevelButtonNumber);
        auto* t = n ? n->getComponent<engine::Text>() : nullptr;
        if (auto shownLevel = t ? number(t->text) : std::nullopt; shownLevel && (!lowest || *shownLevel < *lowest))
            lowest = *shownLevel;
    }
    const bool back = lowest && *lowest > level + 1;
    engine::SceneObject* turn = p.shownIn(kLevelSelection, back ? kPreviousPage : kNextPage);
    return turn && p.tappable(*turn) && p.tap(*turn);
}

// The list slides to a page when it opens past the first and when a page is turned. A
// player waits for it to stand still: a tap on a sliding button misses, and an arrow
// tapped again while the next page is coming turns past it.
bool listSliding(Player& p) {
    engine::SceneObject* list = p.shown(kLevelList);
    if (!list) return false;
    engine::Ref<engine::SceneObject> held(list);
    const engine::Vec2 before = engine::rectCentre(*list);
    p.step();
    list = held.get();
    if (!list || list->isPendingDestroy()) return false;
    const engine::Vec2 after = engine::rectCentre(*list);
    return before.x != after.x || before.y != after.y;
}

bool seesLevels(Player& p) { return p.shown(kLevelList); }
bool playLevels(Player& p, LevelRun& run) {
    if (run.started) {  // back from the level
        run.over = true;
        return true;
    }
    if (listSliding(p)) {
        p.wait(0.1f);
        return true;
    }
    engine::SceneObject* button = run.family == familyOf(run.level) ? levelButton(p, run.level) : nullptr;
    if (run.family != familyOf(run.level)) return p.tap(kLevelsBack);  // the other family's levels
    if (button)
        for (const auto& c : button->children())
            if (c->name == kLevelButtonLocked && c->activeInHierarchy()) {
                run.over = true;
                run.stopped = "the level is locked";
                return true;
            }
    if (!button || !p.tappable(*button)) return turnPage(p, run.level);
    return p.tap(*button);
}

// ---- level target: the right level, its customers, then play ----
bool seesTarget(Player& p) { return p.shown(kLevelTargetPlay); }
bool playTarget(Player& p, LevelRun& run) {
    std::optional<int> shownLevel;
    if (engine::SceneObject* n = p.shownIn(kLevelTarget, kTargetLevelNumber))
        if (auto* t = n->getComponent<engine::Text>()) shownLevel = number(t->text);
    if (shownLevel && *shownLevel != run.level + 1) {
        run.over = true;
        run.stopped = "the level target shows level " + std::to_string(*shownLevel);
        return true;
    }
    if (engine::SceneObject* count = p.shownIn(kLevelTarget, kTargetCustomers))
        if (auto* t = count->getComponent<engine::Text>()) run.customers = number(t->text).value_or(0);
    if (!p.tap(kLevelTargetPlay)) return false;
    run.started = true;
    return true;
}

// ---- token machine: every service the customer wants, then the slip ----
bool seesTokens(Player& p) { return p.shown(kTokenMachine); }
bool playTokens(Player& p, LevelRun&) {
    for (int i = 0; i < 6; ++i) {
        const std::string service = std::string(kTokenServices) + "/" + std::string(kTokenService) + std::to_string(i);
        const std::string press = service + "/" + std::string(kTokenServicePress);
        if (p.shown(service) && !p.shown(service + "/" + std::string(kTokenServiceTick)) && p.tappable(press))
            return p.tap(press);
    }
    if (p.tappable(kTokenSlip)) return p.tap(kTokenSlip);
    return false;
}

// ---- the outcome screens: what they say, then home ----
std::optional<int> shownNumber(Player& p, std::string_view screen, std::string_view name) {
    engine::SceneObject* o = p.shownIn(screen, name);
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? number(t->text) : std::nullopt;
}

bool tapIn(Player& p, std::string_view screen, std::string_view name) {
    engine::SceneObject* o = p.shownIn(screen, name);
    return o && p.tap(*o);
}

// A customer out of time: a power-up keeps them when allowed and there is one, else give up.
bool seesSaveMe(Player& p) { return p.shownIn(kSaveMe, kSaveMeClose); }
bool playSaveMe(Player& p, LevelRun& run) {
    if (run.powerups) {
        struct Power {
            std::string_view box, use, count;
        };
        for (const Power& power : {Power{kSaveMeCandy, kSaveMeCandyUse, kSaveMeCandyCount},
                                   Power{kSaveMeIcecream, kSaveMeIcecreamUse, kSaveMeIcecreamCount}}) {
            engine::SceneObject* use = p.shown(power.box) ? p.shownIn(power.box, power.use) : nullptr;
            auto count = shownNumber(p, kSaveMe, power.count);
            if (use && count && *count > 0 && p.tappable(*use)) return p.tap(*use);
        }
    }
    return tapIn(p, kSaveMe, kSaveMeClose);
}

bool seesFailed(Player& p) { return p.shownIn(kLevelFailed, kFailedHome); }
bool playFailed(Player& p, LevelRun& run) {
    run.failed = true;
    if (auto served = shownNumber(p, kLevelFailed, kFailedServed)) run.served = *served;
    return tapIn(p, kLevelFailed, kFailedHome);
}

bool seesComplete(Player& p) { return p.shownIn(kLevelComplete, kCompleteHome); }
bool playComplete(Player& p, LevelRun& run) {
    if (!run.sawComplete) {  // the stars fall in one after another
        run.sawComplete = true;
        p.wait(2);
        return true;
    }
    run.complete = true;
    if (auto served = shownNumber(p, kLevelComplete, kCompleteServed)) run.served = *served;
    run.stars = 0;
    if (engine::SceneObject* stars = p.shownIn(kLevelComplete, kCompleteStars))
        for (const auto& s : stars->children())
            if (s->activeInHierarchy()) ++run.stars;
    return tapIn(p, kLevelComplete, kCompleteHome);
}

// ---- the bank counter: the token to the keyboard, the customer's details typed as the
// computer shows them, the card to its machine, the receipt to the customer ----
engine::SceneObject* firstShown(Player& p, std::string_view group, std::string_view prefix) {
    engine::SceneObject* g = p.shownIn(kBankCounter, group);
    if (!g) return nullptr;
    for (const auto& c : g->children())
        if (c->name.rfind(prefix, 0) == 0 && c->activeInHierarchy() && p.tappable(*c)) return c.get();
    return nullptr;
}

engine::SceneObject* customerFigure(Player& p) {
    engine::SceneObject* figures = p.shownIn(kBankCounter, kFigures);
    if (!figures) return nullptr;
    for (const auto& c : figures->children())
        if (c->activeInHierarchy()) return c.get();
    return nullptr;
}

bool seesComputer(Player& p) { return p.shown(kComputerKeyboard) != nullptr; }
bool playComputer(Player& p, LevelRun&) {
    auto textIn = [&](std::string_view parent, std::string_view name) -> std::optional<std::string> {
        engine::SceneObject* box = p.shownIn(kComputerScreen, parent);
        if (!box) return std::nullopt;
        for (const auto& c : box->children())
            if (c->name == name && c->activeInHierarchy())
                if (auto* t = c->getComponent<engine::Text>()) return t->text;
        return std::nullopt;
    };
    // The details stand on the form, or for a cheque on the cheque: payee and amount.
    auto name = textIn(kFormTexts, kFormName);
    auto account = textIn(kFormTexts, kFormNumber);
    if (!name) name = textIn(kCheque, kChequeName);
    if (!account) account = textIn(kCheque, kChequeAmount);
    auto typedName = textIn(kNameEntry, kEntryTyped);
    auto typedNumber = textIn(kNumberEntry, kNumberEntryTyped);
    // The name first; once it stands in its field, the number.
    bool numberStage = name && typedName && *typedName == *name;
    const std::optional<std::string>& want = numberStage ? account : name;
    const std::optional<std::string>& typed = numberStage ? typedNumber : typedName;
    if (!want || want->empty()) return false;
    if (typed && !typed->empty()) return p.key("Backspace");  // a field half typed is cleared first
    return p.type(*want) && p.key("Enter");
}

// The cash tray: the largest note that still fits the amount remaining, one tap at a time.
bool playCashTray(Player& p) {
    auto remaining = p.text(kCashTrayAmount);
    size_t colon = remaining ? remaining->find(':') : std::string::npos;
    if (colon == std::string::npos) return false;
    std::string digits = remaining->substr(colon + 1);
    digits.erase(0, digits.find_first_not_of(' '));
    auto left = number(digits);
    if (!left || *left <= 0) return false;
    engine::SceneObject* best = nullptr;
    int bestValue = 0;
    for (std::string_view side : {kCustomerNotes, kBankNotes}) {
        engine::SceneObject* notes = p.shownIn(kCashTray, side);
        if (!notes) continue;
        for (const auto& note : notes->children()) {
            if (!note->activeInHierarchy() || !p.tappable(*note)) continue;
            engine::SceneObject* face = findShownChild(*note, kNoteValue);
            auto* t = face ? face->getComponent<engine::Text>() : nullptr;
            auto value = t && t->text.size() > 1 && t->text[0] == '$' ? number(t->text.substr(1)) : std::nullopt;
            if (value && *value <= *left && *value > bestValue) {
                best = note.get();
                bestValue = *value;
            }
        }
    }
    return best && p.tap(*best);
}

bool seesCounter(Player& p) { return p.shown(kCounterDesk) != nullptr; }
bool playCounter(Player& p, LevelRun&) {
    engine::SceneObject* customer = customerFigure(p);
    if (engine::SceneObject* receipt = firstShown(p, kReceipts, kReceipt); receipt && customer)
        return p.drag(*receipt, *customer);
    // A deposit: the customer's notes counted in, then their bundle into the opened safe.
    if (p.shown(kCashTray)) return playCashTray(p);
    if (engine::SceneObject* bundle = firstShown(p, kBundles, kBundle)) {
        if (engine::SceneObject* safe = p.shown(kSafe)) return p.drag(*bundle, *safe);
        if (p.tappable(kSafeClosed)) return p.tap(kSafeClosed);
    }
    // A new card: one from the stack, its envelope to the customer.
    if (engine::SceneObject* envelope = firstShown(p, kEnvelopes, kEnvelope); envelope && customer)
        return p.drag(*envelope, *customer);
    if (p.tappable(kCardStack)) return p.tap(kCardStack);
    if (engine::SceneObject* token = firstShown(p, kTokens, kToken))
        if (engine::SceneObject* keyboard = p.shownIn(kBankCounter, kCounterKeyboard)) return p.drag(*token, *keyboard);
    if (engine::SceneObject* card = firstShown(p, kCards, kCard))
        if (engine::SceneObject* machine = p.shownIn(kBankCounter, kCardMachine)) return p.drag(*card, *machine);
    return false;
}

// ---- the cash machine: the card to the slot, the PIN and the amount the customer says
// typed on the keypad, no receipt, then card, notes and any receipt into the bag ----
engine::SceneObject* firstIn(Player& p, std::string_view screen, std::string_view group, std::string_view prefix) {
    engine::SceneObject* g = p.shownIn(screen, group);
    if (!g) return nullptr;
    for (const auto& c : g->children())
        if (c->name.rfind(prefix, 0) == 0 && c->activeInHierarchy()) return c.get();
    return nullptr;
}

// An item still coming out of the machine fills in; the player waits until it is whole.
bool whole(Player& p, engine::SceneObject& o) {
    auto* i = o.getComponent<engine::Image>();
    return p.tappable(o) && (!i || i->imageType != engine::ImageType::Filled || i->fillAmount >= 1);
}

bool seesAtm(Player& p) { return p.shown(kAtmMachine) != nullptr; }
bool playAtm(Player& p, LevelRun&) {
    if (p.shown(kAtmKeypad)) {
        auto prompt = p.text(kAtmPrompt);
        if (prompt && prompt->find("receipt") != std::string::npos) return p.key("N");
        // The bubble says "Pin: 9171", then "Cash: 4480": the digits after the colon.
        auto said = p.text(kAtmBubble);
        size_t colon = said ? said->find(':') : std::string::npos;
        if (colon == std::string::npos) return false;
        std::string digits = said->substr(colon + 1);
        digits.erase(0, digits.find_first_not_of(' '));
        if (!number(digits)) return false;
        auto entry = p.text(kAtmEntry);
        if (entry && !entry->empty()) return p.key("Backspace");  // a half-typed entry is cleared first
        return p.type(digits) && p.key("Enter");
    }
    engine::SceneObject* bag = firstIn(p, kAtm, kAtmItems, kAtmBag);
    for (std::string_view item : {kAtmReceipt, kAtmCash, kAtmCard}) {
        engine::SceneObject* o = firstIn(p, kAtm, kAtmItems, item);
        if (!o || !whole(p, *o)) continue;
        // The card goes to the slot while the slot is open, and to the bag once it is back.
        if (item == kAtmCard)
            if (engine::SceneObject* slot = p.shown(kAtmCardSlot)) return p.drag(*o, *slot);
        if (bag) return p.drag(*o, *bag);
    }
    return false;
}

// ---- the shop: the items on the shopping list not yet ticked, found on the shelf by
// their pictures ----
bool seesShop(Player& p) { return p.shown(kShelfItems) != nullptr; }
bool playShop(Player& p, LevelRun&) {
    engine::SceneObject* board = p.shown(kShoppingList);
    engine::SceneObject* places = p.shown(kListPlaces);
    engine::SceneObject* shelf = p.shown(kShelfItems);
    if (!board || !places || !shelf) return false;
    // An entry is on the list when it stands at one of the list's places; the rest wait off it.
    auto listed = [&](const engine::SceneObject& entry) {
        engine::Vec2 at = engine::rectCentre(entry);
        for (const auto& place : places->children()) {
            engine::Vec2 d = engine::rectCentre(*place) - at;
            if (std::fabs(d.x) < 2 && std::fabs(d.y) < 2) return true;
        }
        return false;
    };
    for (const auto& entry : board->children()) {
        if (!entry->activeInHierarchy() || !listed(*entry)) continue;
        if (findShownChild(*entry, kListTick)) continue;
        engine::SceneObject* picture = findShownChild(*entry, kListPicture);
        auto* wanted = picture ? picture->getComponent<engine::Image>() : nullptr;
        if (!wanted) continue;
        for (const auto& item : shelf->children()) {
            auto* look = item->getComponent<engine::Image>();
            if (look && look->sprite == wanted->sprite && p.tappable(*item)) return p.tap(*item);
        }
    }
    return false;
}

}  // namespace

const std::vector<Strategy>& strategies() {
    // In front first: ads and dialogs lie over the screens they interrupt.
    static const std::vector<Strategy> all = {
        {"an advertisement", seesAd, playAd},
        {"the consent screen", seesConsent, playConsent},
        {"the pause dialog", seesPause, playPause},
        {"the save-me countdown", seesSaveMe, playSaveMe},
        {"the level-failed screen", seesFailed, playFailed},
        {"the level-complete screen", seesComplete, playComplete},
        {"the computer screen", seesComputer, playComputer},
        {"the token machine", seesTokens, playTokens},
        {"the bank counter", seesCounter, playCounter},
        {"the level target", seesTarget, playTarget},
        // The machine and the shop stand behind the level target until Play.
        {"the cash machine", seesAtm, playAtm},
        {"the shop", seesShop, playShop},
        {"the level selection", seesLevels, playLevels},
        {"the mode selection", seesModes, playModes},
        {"the main menu", seesMainMenu, playMainMenu},
    };
    return all;
}

}  // namespace app::autoplay

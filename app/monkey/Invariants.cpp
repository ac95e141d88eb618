/*
 * Watches a running game for broken rules, reading the saved values, the navigation stack and the
 * live scene, and reports the first broken rule that has not been let go. It also works out which
 * objects a finger could tap, drag or drop onto at this moment; the check for a game that stands
 * still rests on that same list. Each check starts with the save, goes on to the stack, the scene
 * and the pending calls, and ends by holding the outcome screens against the save. Several rules
 * compare with earlier frames, so the last save read, the level being played and the frame counts
 * carry over from call to call. The checks expect to run once per frame, as those counts go up by
 * call and the tap test looks only at every 60th frame.
 */
#include "app/monkey/Invariants.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <unordered_map>

#include "core/BaseMenu.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/RecordingMixer.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/TriggerArea.h"
#include "presentation/SoundManager.h"
#include "progress/ContentRules.h"
#include "screens/Store.h"

namespace app::monkey {
namespace {

using G = GameState;

// No finger has anything to tap for this long: the game stands still.
constexpr long kSoftLockFrames = 90 * 60;
// The save follows the level-complete screen within this many frames.
constexpr long kCompleteSaveFrames = 60;

bool isOutcome(G g) { return g == G::SaveMe || g == G::LevelFailed || g == G::LevelComplete; }
bool isPlaying(G g) { return g == G::ATM || g == G::Shopping || g == G::Gameplay || g == G::BankCounter; }
// The first half of a level stays under the second while that is played: the cash
// machine under the shop, the bank's hall under its counter.
bool playedAfter(G first, G second) {
    return (first == G::ATM && second == G::Shopping) || (first == G::Gameplay && second == G::BankCounter);
}
// The screens a level shows over its HUD.
bool overLevel(G g) {
    switch (g) {
        case G::LevelTarget:
        case G::TokenSelection:
        case G::ComputerScreen:
        case G::Pause:
        case G::Settings:
        case G::SaveMe:
        case G::LevelFailed:
        case G::LevelComplete:
        case G::Store:
        case G::InsufficientCurrency:
        case G::RateUs:
        case G::UpgradeLocked:
        case G::UpgradeUnlocked: return true;
        default: return false;
    }
}
// What may stand over an outcome screen: dialogs opened from it.
bool overOutcome(G g) { return g == G::Store || g == G::InsufficientCurrency || g == G::Settings || g == G::RateUs; }

// What the checks want to know of a component's type, worked out once per type.
struct Kind {
    bool screen = false;   // a BaseMenu
    bool level = false;    // a part of a level: nothing of these lives on once the level is left
    bool pointer = false;  // takes taps, presses or drags
};
// The answer is kept by type, so the casts run for the first component of a type and every later
// one shares the result. The returned reference stays good when the map grows, because
// unordered_map does not move its elements.
const Kind& kindOf(const engine::Component& c) {
    // Matched by exact type name: a new component that belongs to a level is not watched by
    // "level-left" until its name is added here.
    static const std::set<std::string> levelTypes = {
        "ATM",         "Clone",           "Gameplay", "BankCounter",  "DragableItems", "DragablePapers", "GetToken", "Keypad",
        "OpenAccount", "OrderController", "Shopping", "ShoppingCart", "HUD",           "SaveMe"};
    static std::unordered_map<const engine::TypeInfo*, Kind> kinds;
    const engine::TypeInfo* type = &c.typeInfo();
    auto it = kinds.find(type);
    if (it != kinds.end()) return it->second;
    Kind k;
    k.screen = dynamic_cast<const BaseMenu*>(&c) != nullptr;
    k.level = levelTypes.count(type->name) > 0;
    // The handler types are tried as separate casts because a component may take just one kind of
    // input, and any one of them is enough.
    k.pointer = dynamic_cast<const engine::Button*>(&c) || dynamic_cast<const engine::PointerClickHandler*>(&c) ||
                dynamic_cast<const engine::PointerDownHandler*>(&c) || dynamic_cast<const engine::PointerUpHandler*>(&c) ||
                dynamic_cast<const engine::DragHandler*>(&c);
    return kinds.emplace(type, k).first->second;
}

// Looks at the object's own components only, not at its parents or children.
bool takesPointer(const engine::SceneObject& o) {
    for (const auto& c : o.components())
        if (kindOf(*c).pointer) return true;
    return false;
}

// The clip a source's channel plays, as the recording mixer of a headless run knows it.
std::string playingOn(const engine::AudioSource& source) {
    // With any other mixer the cast gives null, and the clip set on the source is named instead.
    auto* recording = dynamic_cast<engine::RecordingMixer*>(engine::currentMixer().get());
    std::string clip = recording ? recording->playing(source.channel()) : source.clip.name;
    return clip.empty() ? "a clip" : "\"" + clip + "\"";
}

std::string name(G g) { return std::string(gameStateName(g)); }

// Written bottom first, so the screen on top is the last name before the closing bracket.
std::string stackText(const NavigationStack& s) {
    std::string t;
    for (G g : s) t += (t.empty() ? "" : " > ") + name(g);
    return "[" + t + "]";
}

// Depth first, a parent before its children, and the object passed in is not visited itself. A
// template or an object about to be destroyed is skipped with all that hangs below it. Inactive
// objects are still visited, so a caller that wants only shown ones has to test for that.
void forEachLive(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& f) {
    for (const auto& c : o.children()) {
        if (c->isTemplate() || c->isPendingDestroy()) continue;
        f(*c);
        forEachLive(*c, f);
    }
}

// Canvas positions are measured from the centre: on a canvas 800 wide, x may run from -400 to 400,
// both ends included.
bool onCanvas(engine::Runtime& rt, engine::Vec2 p) {
    engine::Vec2 half = rt.scene().canvasSize() * 0.5f;
    return std::fabs(p.x) <= half.x && std::fabs(p.y) <= half.y;
}

// The target function turns the topmost object hit into the one that would handle the input. An
// object is listed only when that answer is the object itself, which leaves out whatever lies
// covered by something else.
template <class Target>
std::vector<engine::SceneObject*> reachable(engine::Runtime& rt, Target target) {
    std::vector<engine::SceneObject*> out;
    engine::SceneObject& root = rt.scene().root();
    forEachLive(root, [&](engine::SceneObject& o) {
        if (!o.activeInHierarchy() || !monkey::takesPointer(o)) return;
        // Only the centre is tried, so an object covered there is left out even if its edges are
        // free.
        engine::Vec2 p = engine::rectCentre(o);
        if (!onCanvas(rt, p)) return;
        if (target(rt.screen().hitTest(p)) != &o) return;
        // A disabled button can still be what the finger hits, so it has to be dropped separately.
        if (auto* b = o.getComponent<engine::Button>(); b && !b->interactable) return;
        out.push_back(&o);
    });
    return out;
}

}  // namespace

std::vector<engine::SceneObject*> tappables(engine::Runtime& rt) {
    // A press handler counts only where nothing at that point takes a tap.
    return reachable(rt, [](engine::SceneObject* hit) {
        engine::SceneObject* t = engine::tapTarget(hit);
        return t ? t : engine::pressTarget(hit);
    });
}

std::vector<engine::SceneObject*> draggables(engine::Runtime& rt) { return reachable(rt, engine::dragTarget); }

// Unlike the lists above, this one makes no hit test and no canvas check: an active area counts
// even when something covers it.
std::vector<engine::SceneObject*> dropTargets(engine::Runtime& rt) {
    std::vector<engine::SceneObject*> out;
    forEachLive(rt.scene().root(), [&](engine::SceneObject& o) {
        if (o.activeInHierarchy() && o.getComponent<engine::TriggerArea>()) out.push_back(&o);
    });
    return out;
}

// The second argument of each read stands in for a key not saved yet, so a save without any of
// them gives LevelNumber 0, Cash 50, Candies 2 and Lollipop 1.
SavedValues SavedValues::read() {
    engine::KeyValueStore& s = engine::Storage::get();
    SavedValues v;
    v.levelNumber = s.getInt("LevelNumber", 0);
    v.levelNumberTwo = s.getInt("LevelNumberTwo", tables::kFirstBankLevel);
    v.totalStars = s.getInt("TotalStars", 0);
    v.cash = s.getInt("Cash", 50);
    v.candies = s.getInt("Candies", 2);
    v.lollipop = s.getInt("Lollipop", 1);
    // The stars are decoded again only when their stored text changed.
    static std::string lastText;
    // Goes with lastText: both are replaced together, so the decoded stars always belong to the
    // text they were read from.
    static std::vector<int> lastStars;
    std::string text = s.getString("LevelStars", "");
    if (text != lastText) {
        lastStars = engine::ArrayPacker::getIntArray(s, "LevelStars");
        lastText = std::move(text);
    }
    v.stars = lastStars;
    return v;
}

const std::vector<std::string>& Invariants::names() {
    // These are the same strings the checks pass to fail, where they are looked up among the
    // allowed names; a name changed in one place has to change in the other.
    static const std::vector<std::string> all = {
        "one-outcome",     // at most one outcome screen
        "outcome-on-top",  // nothing but its own dialogs over an outcome screen
        "outcome-shown",   // an outcome screen on the stack is shown, not replaced
        "nav-shape",       // one playing screen with its HUD, overlays only over the level
        "stale-screen",    // every screen shown is on the navigation stack
        "no-timer-under-outcome",
        "level-left",      // no timer, loop, copy, call or sequence of a level once it is left
        "saved-range",     // stars 0-3, TotalStars their sum, counts not negative, progress in range
        "progress-kept",   // LevelNumber, LevelNumberTwo and a level's stars never go down
        "stars-unlocked",  // stars only on levels the progress has reached
        "purchase",        // coins and the power-up change together
        "shown-complete-saved",
        "shown-failed-not-saved",
        "soft-lock",
    };
    return all;
}

// A check that is let go (Invariants::allow) does not end the frame's checks.
#define FAIL(...)                                           \
    do {                                                    \
        if (auto found_ = fail(__VA_ARGS__)) return found_; \
    } while (0)

// Tests the values on their own first and then against last_, which it leaves untouched for the
// caller to move on. The frame in the break is 0 because no runtime is at hand here; check fills
// it in.
std::optional<Break> Invariants::checkSave(const SavedValues& now) {
    auto fail = [&](const char* inv, std::string msg) {
        // An allowed name gives nullopt, which makes FAIL fall through to the next check instead
        // of returning.
        return allowed_.count(inv) ? std::nullopt : std::optional<Break>(Break{inv, std::move(msg), 0});
    };
    const int bank = tables::kFirstBankLevel, last = tables::kLevelCount;
    // Both ends are valid. Progress equal to kFirstBankLevel means that every level before the
    // bank is done, and LevelNumberTwo may likewise reach kLevelCount, one past the last level
    // index.
    if (now.levelNumber < 0 || now.levelNumber > bank) FAIL("saved-range", "LevelNumber is " + std::to_string(now.levelNumber));
    if (now.levelNumberTwo < bank || now.levelNumberTwo > last)
        FAIL("saved-range", "LevelNumberTwo is " + std::to_string(now.levelNumberTwo));
    if (now.cash < 0 || now.candies < 0 || now.lollipop < 0)
        FAIL("saved-range", "a count is negative: Cash " + std::to_string(now.cash) + ", Candies " + std::to_string(now.candies) +
                                ", Lollipop " + std::to_string(now.lollipop));
    int sum = 0;
    for (size_t i = 0; i < now.stars.size(); ++i) {
        int s = now.stars[i];
        if (s < 0 || s > 3) FAIL("saved-range", "slot " + std::to_string(i) + " holds " + std::to_string(s) + " stars");
        sum += s;
        // Slots up to and including kFirstBankLevel are held to LevelNumber, later ones to
        // LevelNumberTwo. With LevelNumber at 5, stars in slot 5 pass and stars in slot 6 break
        // the rule.
        const int reached = int(i) <= bank ? now.levelNumber : now.levelNumberTwo;
        if (s > 0 && int(i) > reached)
            FAIL("stars-unlocked", "slot " + std::to_string(i) + " holds " + std::to_string(s) +
                                       " stars but progress stands at " + std::to_string(reached));
    }
    // Without any slots there is nothing to add up, so TotalStars is not compared.
    if (!now.stars.empty() && sum != now.totalStars)
        FAIL("saved-range", "TotalStars is " + std::to_string(now.totalStars) + ", the slots add up to " + std::to_string(sum));

    if (last_) {
        const SavedValues& was = *last_;
        if (now.levelNumber < was.levelNumber || now.levelNumberTwo < was.levelNumberTwo)
            FAIL("progress-kept", "progress went from " + std::to_string(was.levelNumber) + "/" +
                                      std::to_string(was.levelNumberTwo) + " to " + std::to_string(now.levelNumber) + "/" +
                                      std::to_string(now.levelNumberTwo));
        // Only slots present in both saves are compared, so an array that has grown passes.
        for (size_t i = 0; i < std::min(now.stars.size(), was.stars.size()); ++i)
            if (now.stars[i] < was.stars[i])
                FAIL("progress-kept", "slot " + std::to_string(i) + " went from " + std::to_string(was.stars[i]) + " to " +
                                          std::to_string(now.stars[i]) + " stars");
        // Positive when coins went down. Coins earned, say 50 to 60, give -10 and do not count as
        // a purchase.
        const int spent = was.cash - now.cash;
        const int candies = now.candies - was.candies, icecreams = now.lollipop - was.lollipop;
        const bool bought = spent > 0, got = candies > 0 || icecreams > 0;
        // The changes keep their sign. Two candies bought between two reads must cost twice
        // kCandyPrice, while a candy merely used gives -1 with no coins spent, so neither bought
        // nor got is set and the rule holds.
        const int price = candies * Store::kCandyPrice + icecreams * Store::kIceCreamPrice;
        if (bought != got || (bought && price != spent))
            FAIL("purchase", "coins " + std::to_string(was.cash) + " -> " + std::to_string(now.cash) + ", candies " +
                                 std::to_string(was.candies) + " -> " + std::to_string(now.candies) + ", ice creams " +
                                 std::to_string(was.lollipop) + " -> " + std::to_string(now.lollipop));
    }
    return std::nullopt;
}

// Drops what belonged to the run that ended, but keeps last_: the first check after a relaunch
// still compares the save with the one from before it, so progress lost over a restart is noticed.
void Invariants::relaunched() {
    untappableFrames_ = 0;
    levelPlaying_ = -1;
    progressAtStart_ = 0;
    completeShownFrames_ = 0;
}

// Returns the first break found, so the order of the checks decides which one is reported when
// several rules are broken in the same frame.
std::optional<Break> Invariants::check(engine::Runtime& rt) {
    auto fail = [&](const char* inv, std::string msg) {
        return allowed_.count(inv) ? std::nullopt : std::optional<Break>(Break{inv, std::move(msg), rt.frameCount()});
    };

    SavedValues saved = SavedValues::read();
    if (auto b = checkSave(saved)) {
        b->frame = rt.frameCount();
        return b;
    }
    // Must come after checkSave, which needs the previous save in last_. When a break is returned
    // above, last_ stays at the older save.
    last_ = saved;

    MenuManager* menus = MenuManager::Instance();
    GameManager* gm = GameManager::Instance();
    // This break and the one for an empty stack are returned directly, so letting "nav-shape" go
    // does not skip them: everything below uses these pointers and the top of the stack.
    if (!menus || !gm) return Break{"nav-shape", "the scene has no screen registry or game manager", rt.frameCount()};
    const NavigationStack& stack = menus->navigationStack;
    if (stack.empty()) return Break{"nav-shape", "the navigation stack is empty", rt.frameCount()};
    // Gathers the names of the screens seen on top, noted before the stack checks so that a frame
    // that breaks a rule still counts.
    states_.insert(name(stack.back()));

    // ---- the navigation stack ----
    if (stack.front() != G::MainMenu) FAIL("nav-shape", "the stack does not start at the main menu: " + stackText(stack));
    // Each pair is compared once, as a screen may stand on the stack only one time.
    for (size_t i = 0; i < stack.size(); ++i)
        for (size_t j = i + 1; j < stack.size(); ++j)
            if (stack[i] == stack[j]) FAIL("nav-shape", name(stack[i]) + " twice on the stack " + stackText(stack));
    int outcomes = 0;
    // Positions in the stack: playing ends up at the highest playing screen, outcome stays at the
    // lowest outcome screen.
    std::optional<size_t> playing, hud, outcome;
    for (size_t i = 0; i < stack.size(); ++i) {
        if (isOutcome(stack[i])) {
            ++outcomes;
            if (!outcome) outcome = i;
        }
        if (isPlaying(stack[i])) {
            // A second playing screen passes only directly above its own first half. For main
            // menu, ATM, Shopping, HUD, playing moves from 1 to 2 and the HUD is then expected at
            // 3.
            if (playing && !(*playing + 1 == i && playedAfter(stack[*playing], stack[i])))
                FAIL("nav-shape", "two playing screens on the stack " + stackText(stack));
            playing = i;
        }
        if (stack[i] == G::HUD) hud = i;
    }
    if (outcomes > 1) FAIL("one-outcome", "outcome screens over each other: " + stackText(stack));
    if (playing || hud) {
        if (!playing || !hud || *hud != *playing + 1)
            FAIL("nav-shape", "the HUD is not right over one playing screen: " + stackText(stack));
        // Below the playing screen only the menus that lead to it may stand, besides the first
        // half of the same level directly underneath.
        for (size_t i = 0; i < *playing; ++i)
            if (!(i + 1 == *playing && playedAfter(stack[i], stack[*playing])) && stack[i] != G::MainMenu &&
                stack[i] != G::ModeSelection && stack[i] != G::LevelSelection)
                FAIL("nav-shape", name(stack[i]) + " under the playing screen: " + stackText(stack));
        for (size_t i = *hud + 1; i < stack.size(); ++i)
            if (!overLevel(stack[i])) FAIL("nav-shape", name(stack[i]) + " over a level: " + stackText(stack));
    }
    if (outcome)
        for (size_t i = *outcome + 1; i < stack.size(); ++i)
            if (!overOutcome(stack[i]))
                FAIL("outcome-on-top", name(stack[i]) + " over " + name(stack[*outcome]) + ": " + stackText(stack));

    // ---- the screens shown, and what of a level is alive ----
    const bool levelOn = playing.has_value() || outcome.has_value();
    // Counted from the scene rather than the stack, so a second outcome screen left showing is
    // caught even when the stack lists just one.
    int liveOutcomes = 0;
    std::string levelThing, stale;
    bool timerRunning = false;
    // One walk gathers the findings for several rules. They are reported after it, since a return
    // inside the lambda would only leave the lambda.
    forEachLive(rt.scene().root(), [&](engine::SceneObject& o) {
        for (const auto& c : o.components()) {
            const Kind& kind = kindOf(*c);
            // The static cast holds because kind.screen is set only where the dynamic cast to
            // BaseMenu succeeded for this type.
            auto* screen = kind.screen ? static_cast<BaseMenu*>(c.get()) : nullptr;
            if (screen && o.activeInHierarchy() && isOutcome(screen->state)) ++liveOutcomes;
            // Activity is not asked for here: a hidden part of a level left in the scene counts as
            // well. Only the first one found is kept for the message.
            if (!levelOn && levelThing.empty() && kind.level) levelThing = "a " + c->typeInfo().name + " on " + o.path();
            if (screen && o.activeInHierarchy() && std::find(stack.begin(), stack.end(), screen->state) == stack.end() &&
                stale.empty())
                stale = name(screen->state) + " is shown on " + o.path() + " but not on the stack " + stackText(stack);
        }
    });
    // The reverse of the stale-screen test: here the stack names an outcome screen that has no
    // live copy.
    for (G g : stack)
        if (isOutcome(g) && !menus->liveCopy(g))
            FAIL("outcome-shown",
                 name(g) + " is on the stack but not shown (what it counts down or offers is gone): " + stackText(stack));
    if (liveOutcomes > 1) FAIL("one-outcome", std::to_string(liveOutcomes) + " outcome screens are shown: " + stackText(stack));
    if (!stale.empty()) FAIL("stale-screen", stale);
    rt.scene().scheduler().forEachPending([&](const engine::Component* owner, std::string_view what, bool sequence) {
        // A pending call without an owner cannot be traced to a component type, so it is passed
        // over.
        if (!owner) return;
        const std::string& type = owner->typeInfo().name;
        // The customer timer is known only by its owner's type and its sequence name; renaming
        // either would leave this rule with nothing to find.
        if (type == "HUD" && sequence && what == "Timer") timerRunning = true;
        if (!levelOn && levelThing.empty() && kindOf(*owner).level)
            levelThing = std::string(sequence ? "the sequence " : "the delayed call ") + std::string(what) + " of " + type;
    });
    // Either sign of an outcome is enough, its place on the stack or a copy showing in the scene.
    if (timerRunning && (outcome || liveOutcomes > 0))
        FAIL("no-timer-under-outcome",
             "the customer timer runs under " + (outcome ? name(stack[*outcome]) : std::string("an outcome screen")));
    if (!levelOn) {
        if (!levelThing.empty()) FAIL("level-left", levelThing + " lives on after the level: " + stackText(stack));
        if (SoundManager* sm = SoundManager::Instance())
            if (engine::AudioSource* loop = sm->loop.get(); loop && loop->isPlaying())
                FAIL("level-left", "the loop channel plays " + playingOn(*loop) + " after the level: " + stackText(stack));
    }

    // ---- what the outcome screens say against the save ----
    const int level = gm->currentLevel;
    // The two halves of the game save their progress apart, so the level index decides which
    // number the rules below compare with.
    const bool bankLevel = level >= tables::kFirstBankLevel;
    const int progress = bankLevel ? saved.levelNumberTwo : saved.levelNumber;
    // Progress is noted on the first frame a level is seen played without an outcome, and stays as
    // it was until the level is left, shown complete or replaced by another.
    if (playing && !outcome && levelPlaying_ != level) {
        levelPlaying_ = level;
        progressAtStart_ = progress;
    }
    const bool completeShown = outcome && stack[*outcome] == G::LevelComplete;
    // A won level played again (restart) starts a run of its own: its progress is taken afresh.
    if (!levelOn || completeShown) levelPlaying_ = -1;
    // Counts frames in a row and falls back to 0 as soon as the screen is gone.
    completeShownFrames_ = completeShown ? completeShownFrames_ + 1 : 0;
    // The save counts as done when progress is past the level: with level 4 shown complete, 5 or
    // more must be saved. The break comes on the 61st frame in a row at the earliest.
    if (completeShownFrames_ > kCompleteSaveFrames && progress <= level)
        FAIL("shown-complete-saved",
             "level " + std::to_string(level) + " is shown complete but progress is saved at " + std::to_string(progress));
    // Only a level not yet won at its start can break this. For level 4, progress going from 4 to
    // 5 under the failed screen is a break, while a replay that began with progress at 7 is not.
    if (outcome && stack[*outcome] == G::LevelFailed && levelPlaying_ == level && progressAtStart_ <= level && progress > level)
        FAIL("shown-failed-not-saved", "level " + std::to_string(level) + " is shown failed but was saved complete (progress " +
                                           std::to_string(progress) + ")");

    // ---- something to tap, now and then ----
    if (rt.frameCount() % 60 == 0) {
        // The test walks the whole scene with a hit test for each candidate, so it runs on every
        // 60th frame and each empty result stands for 60 frames. The limit of 5400 takes 90 empty
        // results in a row; a single tappable object starts the count again.
        if (tappables(rt).empty()) untappableFrames_ += 60;
        else untappableFrames_ = 0;
        if (untappableFrames_ >= kSoftLockFrames)
            FAIL("soft-lock",
                 "nothing could be tapped for " + std::to_string(untappableFrames_ / 60) + " s on " + stackText(stack));
    }
    return std::nullopt;
}

}  // namespace app::monkey

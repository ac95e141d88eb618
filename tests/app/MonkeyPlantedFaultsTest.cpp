// The random player against faults planted on purpose: each must be caught by the
// check it breaks within the default round of `make monkey`, every other check let go
// so that only that one can end a session; each prints its row of the table (the fault,
// the check, the sessions it took). One planted fault is also shrunk and played again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/monkey/Monkey.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/Storage.h"
#include "presentation/SoundManager.h"
#include "screens/HUD.h"

namespace {

using app::monkey::Plant;
using G = GameState;

constexpr int kDefaultRound = 2000;  // MONKEY_SESSIONS in the Makefile

const NavigationStack* stack() {
    MenuManager* m = MenuManager::Instance();
    return m && !m->navigationStack.empty() ? &m->navigationStack : nullptr;
}
bool onStack(G g) {
    const NavigationStack* s = stack();
    return s && std::find(s->begin(), s->end(), g) != s->end();
}
bool onTop(G g) { return stack() && stack()->back() == g; }
bool inLevel() { return onStack(G::ATM) || onStack(G::Shopping) || onStack(G::Gameplay) || onStack(G::BankCounter); }

// Each plant keeps what it needs between frames of one session (every session runs in
// a process of its own, so a plant starts afresh each time).
Plant shopTimerStoppedLate() {
    return [](engine::Runtime&) {
        static bool done = false;
        if (done || !onStack(G::Shopping) || !onTop(G::LevelComplete)) return;
        if (HUD* hud = HUD::Instance()) {
            hud->StartTimerAgain();  // the shop's last tap stopped nothing; the bar runs on
            done = true;
        }
    };
}

Plant dropAcceptedUnderSaveMe() {
    return [](engine::Runtime& rt) {
        static bool held = false;
        // A drag that began before save-me and ends under it lands on the keyboard.
        if (!onTop(G::SaveMe)) {
            held = rt.pointer().isDragging();
            return;
        }
        if (held && !rt.pointer().isDown()) {
            held = false;
            MenuManager::require().PushMenu(onStack(G::BankCounter) ? G::ComputerScreen : G::HUD);
        }
    };
}

Plant storeNotAPopup() {
    return [](engine::Runtime&) {
        if (MenuManager* m = MenuManager::Instance())
            if (BaseMenu* store = m->GetMenuForState(G::Store)) store->isPopup = false;
    };
}

Plant loopLeftPlaying() {
    return [](engine::Runtime&) {
        static bool wasInLevel = false;
        const bool now = inLevel();
        if (wasInLevel && !now)
            if (SoundManager* s = SoundManager::Instance()) s->Play_Loop(s->walk);  // nothing stops the footsteps
        wasInLevel = now;
    };
}

Plant starWrittenTwice() {
    return [](engine::Runtime&) {
        static int shown = 0;
        shown = onTop(G::LevelComplete) ? shown + 1 : 0;
        if (shown != 90) return;  // once the level's save is done
        engine::KeyValueStore& store = engine::Storage::get();
        GameManager* gm = GameManager::Instance();
        std::vector<int> stars = engine::ArrayPacker::getIntArray(store, "LevelStars");
        const size_t slot = gm ? size_t(gm->currentLevel + 1) : 0;
        if (slot < stars.size()) store.setInt("TotalStars", store.getInt("TotalStars", 0) + stars[slot]);
    };
}

Plant purchaseSavesOnlyCoins() {
    return [](engine::Runtime&) {
        static int cash = -1, candies = 0, icecreams = 0;
        engine::KeyValueStore& store = engine::Storage::get();
        const int c = store.getInt("Cash", 50), k = store.getInt("Candies", 2), l = store.getInt("Lollipop", 1);
        if (cash >= 0 && c < cash && (k > candies || l > icecreams)) {
            store.setInt("Candies", candies);  // the power-up bought is not kept
            store.setInt("Lollipop", icecreams);
            return;
        }
        cash = c;
        candies = k;
        icecreams = l;
    };
}

// The progress a level unlocked lives in memory only, so the next start of the game
// finds the save from before it: what the player won is gone after they quit.
Plant restartLosesTheUnlock() {
    return [](engine::Runtime& rt) {
        static const engine::Runtime* seen = nullptr;
        if (&rt == seen) return;
        const bool startedAgain = seen != nullptr;
        seen = &rt;
        engine::KeyValueStore& store = engine::Storage::get();
        if (startedAgain && store.getInt("LevelNumber", 0) > 0) store.setInt("LevelNumber", store.getInt("LevelNumber", 0) - 1);
    };
}

struct Planted {
    const char* fault;
    const char* check;
    Plant (*plant)();
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.fault; }

app::monkey::Options onlyThe(const char* check, Plant plant) {
    app::monkey::Options o;
    o.sessions = kDefaultRound;
    o.seed = 1;
    o.jobs = 3;
    o.stopAtFirstBreak = true;
    for (const std::string& name : app::monkey::Invariants::names())
        if (name != check) o.rules.allowed.insert(name);
    o.rules.plant = std::move(plant);
    return o;
}

const Planted kTable[] = {
    {"the shop timer stopped late", "no-timer-under-outcome", shopTimerStoppedLate},
    {"a drop accepted under save-me", "outcome-on-top", dropAcceptedUnderSaveMe},
    {"a store that is not a popup", "outcome-shown", storeNotAPopup},
    {"the loop channel left playing", "level-left", loopLeftPlaying},
    {"a star written twice", "saved-range", starWrittenTwice},
    {"a purchase that saves coins without the power-up", "purchase", purchaseSavesOnlyCoins},
    {"a start of the game that finds the save from before the last unlock", "progress-kept", restartLosesTheUnlock},
};

// One test a row, so that the rows run side by side; each prints its row of the table.
class MonkeyPlantedFault : public ::testing::TestWithParam<Planted> {};

TEST_P(MonkeyPlantedFault, IsCaughtByItsCheckWithinTheDefaultRound) {
    const Planted& p = GetParam();
    std::ostringstream out;
    app::monkey::Report r = app::monkey::runSessions(onlyThe(p.check, p.plant()), out);
    ASSERT_FALSE(r.breaks.empty()) << p.fault << ": not caught in " << r.sessions << " sessions\n" << out.str();
    const app::monkey::Found& first = r.breaks.front();
    EXPECT_EQ(first.broke.invariant, p.check) << p.fault << ": " << first.broke.message;
    std::cout << "planted fault | check | sessions to the first break\n"
              << p.fault << " | " << p.check << " | " << first.session << "\n";
}

INSTANTIATE_TEST_SUITE_P(Table, MonkeyPlantedFault, ::testing::ValuesIn(kTable), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.check; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(MonkeyPlantedFaults, AShrunkSessionIsWrittenAndBreaksAgainWhenReplayed) {
    const auto dir = std::filesystem::path(TR_BINARY_DIR) / "monkey-shrunk";
    std::filesystem::remove_all(dir);
    app::monkey::Options o = onlyThe("saved-range", starWrittenTwice());
    o.recordFailures = dir;
    o.shrinkReplays = 24;
    std::ostringstream out;
    app::monkey::Report r = app::monkey::runSessions(o, out);
    ASSERT_FALSE(r.breaks.empty()) << out.str();
    const app::monkey::Found& f = r.breaks.front();
    ASSERT_TRUE(std::filesystem::exists(f.script)) << out.str();
    EXPECT_NE(out.str().find("shrunk: saved-range"), std::string::npos) << out.str();

    app::monkey::Options again = onlyThe("saved-range", starWrittenTwice());
    again.replay = {f.script};
    std::ostringstream replayed;
    app::monkey::Report rr = app::monkey::replayScripts(again, replayed);
    ASSERT_EQ(rr.breaks.size(), 1u) << replayed.str();
    EXPECT_EQ(rr.breaks.front().broke.invariant, "saved-range");
    EXPECT_LE(rr.breaks.front().steps, f.steps);

    // Without the plant the same script plays through: the break was the plant's.
    app::monkey::Options clean = again;
    clean.rules.plant = nullptr;
    std::ostringstream cleanOut;
    EXPECT_TRUE(app::monkey::replayScripts(clean, cleanOut).breaks.empty()) << cleanOut.str();
}

}  // namespace

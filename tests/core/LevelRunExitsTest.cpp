// Every way out of a level, from several moments of it, on the shipped game: whatever
// was going on, nothing of the level outlives its end. The game is played through the
// same scripts and input a player's taps and drags take.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/Boot.h"
#include "app/Description.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "core/PlayingScreen.h"
#include "engine/backend/headless/Script.h"
#include "engine/ui/Raycast.h"
#include "presentation/BaseTween.h"
#include "presentation/SoundManager.h"
#include "screens/HUD.h"
#include "tests/core/SessionAccess.h"

namespace {

namespace fs = std::filesystem;

// The bank family's first level, seed 7: the hall's two customers take their tokens and
// the first comes up to the counter with the token offered.
const char* kBankAtCounter = R"(
tap MainMenu/PlayButton
wait 0.5
tap Mode2Button
wait 0.5
key Enter
wait 1.2
tap PlayButton
wait 5.4
tap Service5/Press
wait 2.4
tap Slip
wait 10.5
tap Service0/Press
wait 2.4
tap Slip
wait 5.2
wait 3.2
expect active Token0 true
)";

// The cash machine's first level: the card is in and the PIN typed.
const char* kAtmAtMachine = R"(
tap MainMenu/PlayButton
wait 0.5
tap Mode1Button
wait 0.5
key Enter
wait 1.2
tap PlayButton
wait 3.8
drag ATM/Items/Card0 ATM/Machine/CardSlot
wait 1.6
type 9171
key Enter
)";

struct Moment {
    const char* name;
    const char* script;
    const char* extra;           // what happens just before the way out
    const char* held = nullptr;  // an item whose drag is held across the way out
};

struct Exit {
    const char* name;
    const char* script;
    const char* endsOn;  // the state the game shows afterwards
};

const Moment kMoments[] = {
    {"bank, customer at the counter", kBankAtCounter, ""},
    {"bank, the token held in a drag", kBankAtCounter, "", "Token0"},
    {"bank, save-me up", kBankAtCounter, "wait 46.6\nexpect state SaveMe\n"},
    {"cash machine, PIN typed", kAtmAtMachine, ""},
    {"cash machine, the card held in a drag", kAtmAtMachine, "type 4480\nkey Enter\nkey N\nwait 1.6\n", "ATM/Items/Card0"},
    {"cash machine, save-me up", kAtmAtMachine, "wait 60\nexpect state SaveMe\n"},
};

// Ways out that every moment offers (save-me takes the pause's place there).
const Exit kExits[] = {
    // home is the level map, as on the outcome screens
    {"pause, home", "key Escape\nwait 0.3\ntap Pause/Panel/HomeButton\nwait 0.5\n", "LevelSelection"},
    {"pause, restart", "key Escape\nwait 0.3\ntap Pause/Panel/RestartButton\nwait 0.5\n", "LevelTarget"},
    {"time out, level failed, home", "wait 70\nexpect state LevelFailed\ntap LevelFailed/HomeButton\nwait 0.5\n",
     "LevelSelection"},
    {"time out, level failed, restart", "wait 70\nexpect state LevelFailed\ntap LevelFailed/RestartButton\nwait 0.5\n",
     "LevelTarget"},
};

class LevelRunExits : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AppDescription::use(app::description());
        char dir[] = "/tmp/tr-level-exits-XXXXXX";
        ASSERT_TRUE(mkdtemp(dir));
        data_ = dir;
    }
    void TearDown() override {
        runtime_.reset();
        fs::remove_all(data_);
    }

    void boot() {
        // A fresh save each time: the last game's store goes first, then its files.
        runner_.reset();
        runtime_.reset();
        fs::remove_all(data_);
        fs::create_directories(data_);
        engine::BootOptions options;
        options.headless = true;
        options.seed = 7;
        options.dataDir = data_;
        std::string error;
        runtime_ = app::boot(options, &error);
        ASSERT_TRUE(runtime_) << error;
        runner_ = std::make_unique<engine::ScriptRunner>(*runtime_, out_);
        // Scripts start from what the player first sees: the scene after its first frame.
        runtime_->frame(engine::Runtime::kFixedStep);
        // A fresh save asks for consent first (the process may already hold the answer).
        std::string reason;
        for (int frame = 0; frame < 600; ++frame) {
            engine::SceneObject* panel = runner_->find("Consent/Panel", &reason);
            if (!panel || !panel->activeInHierarchy()) break;
            engine::SceneObject* accept = runner_->find("Consent/Panel/AcceptButton", &reason);
            if (accept && accept->activeInHierarchy()) {
                play("tap Consent/Panel/AcceptButton\nwait 0.5\n", "consent");
                break;
            }
            runtime_->frame(engine::Runtime::kFixedStep);
        }
    }

    // Runs script text; false with the reason as a test failure.
    bool play(const std::string& text, const std::string& what) {
        std::string error;
        auto script = engine::parseScript(text, what, &error);
        if (!script) {
            ADD_FAILURE() << error;
            return false;
        }
        if (!runner_->run(*script, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        return true;
    }

    // Presses on the item and moves it a little: the drag stays held.
    void hold(const char* path) {
        std::string reason;
        engine::SceneObject* item = runner_->find(path, &reason);
        ASSERT_TRUE(item) << reason;
        engine::Vec2 at = engine::rectCentre(*item);
        runtime_->pointer().pointerDown(at);
        runtime_->pointer().pointerMove({at.x + 30, at.y + 30});
        ASSERT_TRUE(runtime_->pointer().isDragging());
    }

    GameManager& gm() { return *GameManager::Instance(); }
    MenuManager& mm() { return *MenuManager::Instance(); }

    // Nothing of the level that ended goes on.
    void expectNothingLeft(const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_FALSE(game_test::session().run.active()) << "the run still counts";
        // A restarted bank level's hall queues its first customer as it comes up.
        const bool restarted = top() == "LevelTarget";
        EXPECT_LE(game_test::session().customers.size(), restarted ? 1u : 0u) << "customers still queued";
        EXPECT_FALSE(runtime_->pointer().isDragging()) << "a drag still held";
        SoundManager* sm = SoundManager::Instance();
        engine::AudioSource* loop = sm ? sm->loop.get() : nullptr;
        if (loop) {
            EXPECT_FALSE(loop->isPlaying()) << "the loop channel plays on";
        }
        if (auto* hud = dynamic_cast<HUD*>(mm().liveCopy(GameState::HUD))) {
            EXPECT_FALSE(hud->isSequenceRunning("Timer")) << "the customer timer runs";
            engine::SceneObject* bar = hud->timer.get();
            if (bar) {
                EXPECT_FALSE(bar->activeSelf()) << "the timer bar shows";
            }
        }
    }

    // A level being set up afresh (restart) has its run still to begin; its screens
    // are new. Otherwise every playing screen still showing is at rest.
    void expectPlayingScreensAtRest(const std::string& where) {
        SCOPED_TRACE(where);
        for (GameState g : {GameState::ATM, GameState::Shopping, GameState::Gameplay, GameState::BankCounter}) {
            PlayingScreen* screen = PlayingScreen::live(g);
            if (!screen) continue;
            std::vector<engine::SceneObject*> todo{&screen->object()};
            while (!todo.empty()) {
                engine::SceneObject* o = todo.back();
                todo.pop_back();
                for (engine::Component* c : o->getComponents<engine::Component>()) {
                    EXPECT_FALSE(c->hasPendingWork()) << o->path() << " still has calls or sequences";
                    if (dynamic_cast<BaseTween*>(c)) {
                        EXPECT_FALSE(c->isActiveAndEnabled()) << o->path() << " still walks";
                    }
                }
                for (const auto& child : o->children()) todo.push_back(child.get());
            }
        }
    }

    std::string top() { return std::string(gameStateName(mm().NavigationStackPeek())); }

    int outcomeScreens() {
        int n = 0;
        for (GameState g : mm().navigationStack)
            n += g == GameState::SaveMe || g == GameState::LevelComplete || g == GameState::LevelFailed;
        return n;
    }

    fs::path data_;
    std::ostringstream out_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<engine::ScriptRunner> runner_;
};

TEST_F(LevelRunExits, EveryWayOutFromEveryMomentLeavesNothingOfTheLevel) {
    for (const Moment& m : kMoments) {
        for (const Exit& e : kExits) {
            const bool saveMe = std::string(m.extra).find("SaveMe") != std::string::npos;
            // From save-me the pause is out of reach; its own ways out are below.
            if (saveMe && std::string(e.name).rfind("pause", 0) == 0) continue;
            const std::string where = std::string(m.name) + " -> " + e.name;
            SCOPED_TRACE(where);
            boot();
            // The save-me moments let the countdown run out: no power-up is spent.
            if (!play(m.script, where) || !play(m.extra, where)) continue;
            if (m.held) hold(m.held);
            std::string exit = e.script;
            if (saveMe) exit = std::string("wait 6\n") + exit.substr(exit.find("expect state LevelFailed"));
            if (saveMe || std::string(e.name).rfind("time out", 0) == 0) {
                // The level failed screen lies over the level it ended.
                std::string toFailed = exit.substr(0, exit.find("tap "));
                if (!play(toFailed, where)) continue;
                expectNothingLeft(where + ", level failed");
                expectPlayingScreensAtRest(where + ", level failed");
                EXPECT_EQ(outcomeScreens(), 1);
                exit = exit.substr(exit.find("tap "));
            }
            if (!play(exit, where)) continue;
            EXPECT_EQ(top(), e.endsOn);
            expectNothingLeft(where);
            // Long enough for any customer's time to run out twice over.
            play("wait 130\n", where);
            EXPECT_EQ(top(), e.endsOn) << "something of the level came back";
            EXPECT_EQ(outcomeScreens(), 0);
            expectNothingLeft(where + ", later");
        }
    }
}

TEST_F(LevelRunExits, SaveMeToTheStoreAndBackContinuesTheSameCustomer) {
    boot();
    ASSERT_TRUE(play(kBankAtCounter, "store"));
    gm().candies = 0;
    gm().lollipop = 0;
    gm().cash = 500;
    ASSERT_TRUE(
        play("wait 46.6\nexpect state SaveMe\ntap SaveMe/Panel/Candy/UseButton\nwait 0.3\nexpect state Store\n", "store"));
    // The countdown goes on under the store, and the save-me card is still there.
    EXPECT_TRUE(mm().liveCopy(GameState::SaveMe));
    ASSERT_TRUE(
        play("tap Store/Panel/PowerUpsTab/Candy/BuyButton\nwait 0.2\ntap Store/Panel/CloseButton\nwait 0.2\n"
             "expect state SaveMe\nexpect text SaveMe/Panel/Candy/CandyCount 1\n"
             "tap SaveMe/Panel/Candy/UseButton\nwait 0.2\nexpect state HUD\n",
             "store"));
    EXPECT_EQ(gm().candies, 0);
    EXPECT_TRUE(game_test::session().run.active());
    auto* hud = dynamic_cast<HUD*>(mm().liveCopy(GameState::HUD));
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isSequenceRunning("Timer"));
    EXPECT_NEAR(hud->fill(), 0.5f, 0.05f);
    EXPECT_EQ(outcomeScreens(), 0);
}

TEST_F(LevelRunExits, TheSaveMeCountdownRunningOutUnderTheStoreLosesTheLevelOnce) {
    boot();
    ASSERT_TRUE(play(kBankAtCounter, "store"));
    gm().candies = 0;
    gm().lollipop = 0;
    ASSERT_TRUE(
        play("wait 46.6\nexpect state SaveMe\ntap SaveMe/Panel/Candy/UseButton\nwait 6\n"
             "expect state LevelFailed\n",
             "store"));
    EXPECT_EQ(outcomeScreens(), 1);
    expectNothingLeft("countdown under the store");
    expectPlayingScreensAtRest("countdown under the store");
}

}  // namespace

namespace {

class LevelRunRecord : public LevelRunExits {
protected:
    std::string text(const char* path) {
        std::string reason;
        engine::SceneObject* o = runner_->find(path, &reason);
        if (!o) {
            ADD_FAILURE() << reason;
            return "";
        }
        auto* t = o->getComponent<engine::Text>();
        return t ? t->text : "";
    }
};

TEST_F(LevelRunRecord, TheCounterShowsTheNumberPrintedAtTheTokenMachine) {
    boot();
    const std::string script = kBankAtCounter;
    const size_t slip = script.find("tap Slip");
    ASSERT_TRUE(play(script.substr(0, slip), "tokens"));
    const std::string printed = text("TokenSelection/Slip/Number");
    ASSERT_FALSE(printed.empty());
    ASSERT_TRUE(play(script.substr(slip), "tokens"));
    EXPECT_EQ(text("Desk/Tokens/Token0/Number"), printed);
    EXPECT_EQ(text("HUD/Customers/CustomerText"), "2");
}

TEST_F(LevelRunRecord, LevelFailedCountsTheCustomersServedBeforeTheTimeOut) {
    boot();
    ASSERT_TRUE(play(std::string(kAtmAtMachine) +
                         "type 4480\nkey Enter\nkey N\nwait 1.6\ndrag ATM/Items/Card0 ATM/Items/Bag0\nwait 2.1\n"
                         "drag ATM/Items/Cash0 ATM/Items/Bag0\nwait 2.7\nexpect text HUD/Customers/CustomerText 1\n"
                         "wait 75\nexpect state LevelFailed\n",
                     "served"));
    EXPECT_EQ(text("LevelFailed/Panel/ServedRow/Served"), "1");
    EXPECT_EQ(game_test::session().run.record().served, 1);
}

}  // namespace

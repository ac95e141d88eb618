/*
 * Opens the settings dialog in a test game and checks what it does to the clock, the mixer and the
 * saved sound flag. A test pushes a state, presses a handler by name and then reads the result
 * from the mixer, storage or the dialog's own objects. The last test goes the other way: it stores
 * the flag first and checks the mute state the game starts in.
 */
#include "screens/GameSettings.h"

#include <gtest/gtest.h>

#include "ScreenTestSupport.h"
#include "engine/storage/Storage.h"

namespace {

using GS = GameState;
using screen_test::Game;

struct Volumes {
    float music, effects;
};
Volumes volumes(Game& g) { return {g.mixer->volume(g.sound().bgm->channel()), g.mixer->volume(g.sound().oneshot->channel())}; }
// True when each of the four channels has the given state, so allMuted(game, false) means that not
// one is muted, not merely that some are audible.
bool allMuted(Game& g, bool muted) {
    SoundManager& s = g.sound();
    for (auto* ch : {&s.bgm, &s.oneshot, &s.oneshot2, &s.loop})
        if (g.mixer->muted((*ch)->channel()) != muted) return false;
    return true;
}

TEST(GameSettings, FreezesTheGameLowersTheSoundAndCloseRestoresBoth) {
    Game game;
    game.push(GS::Settings);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(game.screen<GameSettings>(GS::Settings).rect().localPosition().z, -2500);
    EXPECT_FLOAT_EQ(volumes(game).music, 0.3f);
    EXPECT_FLOAT_EQ(volumes(game).effects, 0.2f);

    // The rating dialog over it keeps the game frozen.
    game.press(GS::Settings, "RateUsClicked");
    EXPECT_EQ(game.menus().NavigationStackPeek(), GS::RateUs);
    game.press(GS::RateUs, "NoClicked");
    EXPECT_EQ(engine::Time::timeScale(), 0);

    game.press(GS::Settings, "CloseSettingsClicked");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(volumes(game).music, 0.1f);
    EXPECT_FLOAT_EQ(volumes(game).effects, 1.0f);
    EXPECT_EQ(game.stack(), NavigationStack{GS::MainMenu});
}

TEST(GameSettings, TheSoundToggleMutesSavesAndShowsTheRealState) {
    Game game;
    game.push(GS::Settings);
    engine::SceneObject* on = game.find(GS::Settings, "On");
    engine::SceneObject* off = game.find(GS::Settings, "Off");
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    game.press(GS::Settings, "ToggleSoundONClicked");  // the player turns the sound off
    EXPECT_TRUE(allMuted(game, true));
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_EQ(engine::Storage::get().getString("IsSoundOn"), "False");

    // Opened again, the dialog shows the sound off, whatever the scene authored.
    game.press(GS::Settings, "CloseSettingsClicked");
    game.push(GS::Settings);
    // Looked up afresh: on and off were found in the dialog that has since been closed.
    EXPECT_FALSE(game.find(GS::Settings, "On")->activeSelf());
    EXPECT_TRUE(game.find(GS::Settings, "Off")->activeSelf());

    game.press(GS::Settings, "ToggleSoundOFFClicked");
    EXPECT_TRUE(allMuted(game, false));
    EXPECT_EQ(engine::Storage::get().getString("IsSoundOn"), "True");

    // The single toggle goes by the state the game is in.
    game.press(GS::Settings, "ToggleSoundClicked");
    EXPECT_TRUE(allMuted(game, true));
    game.press(GS::Settings, "ToggleSoundClicked");
    EXPECT_TRUE(allMuted(game, false));
}

TEST(GameSettings, AGameMutedBeforeStartsMuted) {
    struct Case {
        const char* saved;  // nullptr: never saved
        bool muted;
    };
    for (Case c : {Case{"False", true}, Case{"True", false}, Case{nullptr, false}, Case{"maybe", false}}) {
        SCOPED_TRACE(c.saved ? c.saved : "(none)");
        // The flag has to be in storage when the game starts, so the callback writes it as part of
        // building the game. With a null value nothing is written and the sound stays on.
        Game game(false, [&] {
            if (c.saved) engine::Storage::get().setString("IsSoundOn", c.saved);
        });
        EXPECT_TRUE(allMuted(game, c.muted));
        EXPECT_EQ(game.gm().isSoundOn, !c.muted);
        // Neither True nor False: the sound stays on and the log names the key.
        if (c.saved && std::string(c.saved) == "maybe") {
            EXPECT_TRUE(game.log.contains("IsSoundOn"));
        }
    }
}

}  // namespace

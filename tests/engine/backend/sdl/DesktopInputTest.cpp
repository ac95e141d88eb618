// Window events reaching the game: built by hand, as SDL would deliver them.
#include <gtest/gtest.h>

#include "engine/backend/Runtime.h"
#include "engine/backend/sdl/DesktopInput.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenKey.h"

using engine::Vec2;
using engine::sdl::DesktopInput;

namespace {

// A 1920×720 window: the canvas sits in the middle with 320-point bands on each side.
constexpr Vec2 kWindow{1920, 720};

struct DesktopInputTest : ::testing::Test {
    void SetUp() override {
        play = button("Play", {300, 0}, &plays);
        auto* key = button("KeyA", {-300, 0}, &keyTaps);
        key->addComponent<engine::OnScreenKey>()->key.name = "A";
        rt.frame(1 / 60.f);
    }
    engine::SceneObject* button(const char* name, Vec2 at, int* counter) {
        auto* o = rt.scene().createObject(name);
        o->rect().anchoredPosition = at;
        o->rect().sizeDelta = {200, 100};
        o->addComponent<engine::Image>();
        o->addComponent<engine::Button>()->onClick.addListener([counter] { ++*counter; });
        return o;
    }
    DesktopInput::Action send(const SDL_Event& e) { return input.handle(e, rt, kWindow); }
    void mouse(Uint32 type, float x, float y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(x);
        e.button.y = int(y);
        send(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / kWindow.x;
        e.tfinger.y = y / kWindow.y;
        send(e);
    }
    DesktopInput::Action key(SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return send(e);
    }
    void text(const char* s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, s, sizeof(e.text.text));
        send(e);
    }

    engine::Runtime rt;
    DesktopInput input;
    engine::SceneObject* play = nullptr;
    int plays = 0, keyTaps = 0;
};

// Canvas (300, 0) is window point (320 + 940, 360).
constexpr float kPlayX = 1260, kPlayY = 360;

}  // namespace

TEST_F(DesktopInputTest, MouseClicksGoThroughTheLetterbox) {
    mouse(SDL_MOUSEBUTTONDOWN, kPlayX, kPlayY);
    EXPECT_TRUE(play->getComponent<engine::Button>()->pressed());
    mouse(SDL_MOUSEBUTTONUP, kPlayX, kPlayY);
    EXPECT_EQ(plays, 1);
    // Beside the button, and in the band where the canvas does not reach: no click.
    mouse(SDL_MOUSEBUTTONDOWN, kPlayX - 150, kPlayY);
    mouse(SDL_MOUSEBUTTONUP, kPlayX - 150, kPlayY);
    mouse(SDL_MOUSEBUTTONDOWN, 100, kPlayY);
    EXPECT_FALSE(input.holding());
    mouse(SDL_MOUSEBUTTONUP, kPlayX, kPlayY);
    EXPECT_EQ(plays, 1);
}

TEST_F(DesktopInputTest, TheFirstFingerIsThePointerAndOthersAreIgnored) {
    finger(SDL_FINGERDOWN, 1, kPlayX, kPlayY);
    finger(SDL_FINGERDOWN, 2, kPlayX - 600, kPlayY);
    finger(SDL_FINGERMOTION, 2, 400, 100);
    finger(SDL_FINGERUP, 2, 400, 100);
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(rt.pointer().isDown());
    finger(SDL_FINGERUP, 1, kPlayX, kPlayY);
    EXPECT_EQ(plays, 1);
    // The mouse events SDL makes from touches are not a second pointer.
    mouse(SDL_MOUSEBUTTONDOWN, kPlayX, kPlayY, SDL_TOUCH_MOUSEID);
    mouse(SDL_MOUSEBUTTONUP, kPlayX, kPlayY, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(plays, 1);
    // While a finger holds the pointer, the mouse waits its turn.
    finger(SDL_FINGERDOWN, 3, 100, 100);
    finger(SDL_FINGERDOWN, 4, kPlayX, kPlayY);
    mouse(SDL_MOUSEBUTTONDOWN, kPlayX, kPlayY);
    mouse(SDL_MOUSEBUTTONUP, kPlayX, kPlayY);
    EXPECT_EQ(plays, 1);
}

TEST_F(DesktopInputTest, LosingFocusLetsGoWithoutATap) {
    mouse(SDL_MOUSEBUTTONDOWN, kPlayX, kPlayY);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    send(e);
    EXPECT_FALSE(rt.pointer().isDown());
    mouse(SDL_MOUSEBUTTONUP, kPlayX, kPlayY);
    EXPECT_EQ(plays, 0);
}

// A quick click comes as a down and an up in one batch of events, before the next frame:
// it is the player's own all the same, and puts the controller aside as a held one does.
TEST_F(DesktopInputTest, AClickWithinOneFramePutsTheControllerAside) {
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "down and up in one frame" : "down over a frame");
        engine::Gamepad& pad = rt.gamepad();
        pad.buttonDown(engine::PadButton::Down);
        pad.buttonUp(engine::PadButton::Down);
        rt.frame(1 / 60.f);
        ASSERT_TRUE(pad.inUse());
        const int before = plays;
        mouse(SDL_MOUSEBUTTONDOWN, kPlayX, kPlayY);
        if (!quick) rt.frame(1 / 60.f);
        mouse(SDL_MOUSEBUTTONUP, kPlayX, kPlayY);
        rt.frame(1 / 60.f);
        EXPECT_EQ(plays, before + 1);
        EXPECT_FALSE(pad.inUse());
    }
    // The controller's own press through the pointer, a down and an up at once, keeps it in use.
    rt.gamepad().buttonDown(engine::PadButton::Down);
    rt.frame(1 / 60.f);
    rt.gamepad().buttonDown(engine::PadButton::A);
    rt.frame(1 / 60.f);
    EXPECT_TRUE(rt.gamepad().inUse());
}

TEST_F(DesktopInputTest, KeysAndTypedTextReachTheGame) {
    key(SDLK_ESCAPE);
    EXPECT_TRUE(rt.keys().isDown("Escape"));
    // Letters come as text: the key-down itself must not press a second time.
    key(SDLK_a);
    text("a");
    EXPECT_EQ(keyTaps, 1);
    text("A");
    EXPECT_EQ(keyTaps, 2);
    EXPECT_EQ(key(SDLK_F11), DesktopInput::Action::ToggleFullscreen);
    EXPECT_EQ(key(SDLK_F11, true), DesktopInput::Action::None);
    EXPECT_STREQ(DesktopInput::keyName(SDLK_KP_ENTER), "Enter");
    EXPECT_EQ(DesktopInput::keyName(SDLK_b), nullptr);
}

TEST_F(DesktopInputTest, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    EXPECT_EQ(send(e), DesktopInput::Action::Quit);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(send(e), DesktopInput::Action::Quit);
}

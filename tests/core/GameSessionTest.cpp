#include <gtest/gtest.h>

#include "core/GameSession.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

// Each runtime's scene has a play of its own: what one holds, another never sees, and
// nothing of it stays behind once its scene is gone.
TEST(GameSession, EachSceneHoldsItsOwnPlayAndDropsItWithTheScene) {
    engine::Scene first;
    GameSession& a = GameSession::of(first);
    a.customers = {7, 8};
    a.tables().levels.resize(60);
    a.levelStars()[5] = 3;
    a.run.begin(3, GameState::ATM);
    {
        engine::Scene second;
        GameSession& b = GameSession::of(second);
        EXPECT_NE(&a, &b);
        EXPECT_EQ(&GameSession::current(), &b) << "the newest scene's play answers for free functions";
        EXPECT_TRUE(b.customers.empty());
        EXPECT_TRUE(b.tables().levels.empty());
        EXPECT_EQ(b.levelStars(), std::vector<int>(PlayData::kStarSlots, 0));
        EXPECT_FALSE(b.run.active());
        EXPECT_EQ(&b.data(), &PlayData::of(second)) << "the session and the stats share one play data";
    }
    EXPECT_EQ(&GameSession::current(), &a);
    EXPECT_EQ(a.customers, (std::vector<int>{7, 8}));
    EXPECT_EQ(a.levelStars()[5], 3);
}

struct FakeTimer : engine::Component, CustomerTimer {
    int starts = 0;
    void StartTimer() override { ++starts; }
    void StopTimer() override {}
    void UpdateHUD(int, int) override {}
    void mirrorInto(const engine::Ref<engine::Image>&) override {}
    void stopMirroring(const engine::Image*) override {}
};

// The playing screens reach the newest timer that still lives: one that is going (or
// was dropped) hands over to the one before it, and with none there is no timer.
TEST(GameSession, TheTimerInUseIsTheNewestThatStillLives) {
    engine::Scene scene;
    GameSession& s = GameSession::of(scene);
    EXPECT_EQ(s.timer(), nullptr);
    engine::SceneObject* first = scene.createObject("First");
    engine::SceneObject* second = scene.createObject("Second");
    FakeTimer& older = *first->addComponent<FakeTimer>();
    FakeTimer& newer = *second->addComponent<FakeTimer>();
    s.useTimer(older, older);
    s.useTimer(newer, newer);
    EXPECT_EQ(s.timer(), &newer);
    s.useTimer(older, older);
    EXPECT_EQ(s.timer(), &older) << "given again, a timer is the newest";
    scene.destroy(first);
    EXPECT_EQ(s.timer(), &newer) << "a timer on its way out is not used";
    scene.step(0.01f);
    EXPECT_EQ(s.timer(), &newer);
    s.dropTimer(newer);
    EXPECT_EQ(s.timer(), nullptr);
}

}  // namespace

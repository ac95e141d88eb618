#pragma once
// What a playing screen (the cash machine, the shop, the bank hall, the counter) offers
// the screens over it, so that the HUD and the level target never know which mode runs:
// the counts the HUD starts from, Play, and letting go of a level that ended.
#include "core/BaseMenu.h"

class PlayingScreen : public BaseMenu {
    TR_COMPONENT(PlayingScreen)
public:
    // The customers and the seconds each has, as the HUD shows them when it comes up
    // over this screen.
    virtual int hudCustomers() const { return 0; }
    virtual int hudCustomerTime() const { return 0; }
    // The level target's play: the level's first customers come. The family's first
    // screen begins the level's run here (beginRun).
    virtual void Play() {}

    // Drops the level's pending calls and sequences on this screen and everything under
    // it, stops its walks and flights where they are, and destroys its copies.
    void LevelRunEnded() override;

    // The live playing screen of the state, or nullptr.
    static PlayingScreen* live(GameState g);

protected:
    // A fresh run of the level being played (GameManager::currentLevel) of this family.
    void beginRun();
    // The copies this screen made during play (notes, items); the run's end destroys them.
    virtual void destroyCopies() {}
};

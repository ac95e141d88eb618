/*
 * Ends a level by destroying the screen's copies and then quietening every component left under
 * it, and links the screen to the session's run and the menu manager's live copy.
 */
#include "core/PlayingScreen.h"

#include "core/GameSession.h"
#include "core/GameManager.h"
#include "core/MenuManager.h"
#include "engine/scene/SceneObject.h"
#include "presentation/BaseTween.h"

TR_REFLECT(PlayingScreen, BaseMenu) {}

namespace {
// Only tweens are disabled; other components, at any depth, stay enabled and merely lose their
// pending calls and sequences.
void quieten(engine::SceneObject& o) {
    for (engine::Component* c : o.getComponents<engine::Component>()) {
        c->cancelDelayedCalls();
        c->stopAllSequences();
        // A walk or flight finishing later would call into the ended level.
        if (dynamic_cast<BaseTween*>(c)) c->setEnabled(false);
    }
    for (const auto& child : o.children()) quieten(*child);
}
}  // namespace

void PlayingScreen::LevelRunEnded() {
    destroyCopies();
    quieten(object());
}

void PlayingScreen::beginRun() { GameSession::of(*this).run.begin(GameManager::require().currentLevel, state); }

PlayingScreen* PlayingScreen::live(GameState g) {
    MenuManager* menus = MenuManager::Instance();
    return menus ? dynamic_cast<PlayingScreen*>(menus->liveCopy(g)) : nullptr;
}

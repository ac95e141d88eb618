/*
 * Forwards each call to the current SoundManager. A Clip is a pointer to a member, such as
 * &SoundManager::walk, so the clip itself is read from the manager only once one is found.
 */
#include "presentation/SoundCalls.h"

#include "presentation/SoundManager.h"

namespace sounds {

void oneShot(Clip clip) {
    if (SoundManager* sm = SoundManager::Instance()) sm->Play_OneShot(sm->*clip);
}

void oneShotTwo(Clip clip) {
    if (SoundManager* sm = SoundManager::Instance()) sm->Play_OneShotTwo(sm->*clip);
}

void loop(Clip clip) {
    if (SoundManager* sm = SoundManager::Instance()) sm->Play_Loop(sm->*clip);
}

void stopLoop() {
    // Reads the channel reference directly, so a missing loop channel is passed over without a log
    // entry.
    if (SoundManager* sm = SoundManager::Instance())
        if (engine::AudioSource* s = sm->loop.get()) s->stop();
}

void music(Clip clip) {
    if (SoundManager* sm = SoundManager::Instance()) sm->Play_BGM(sm->*clip);
}

}  // namespace sounds

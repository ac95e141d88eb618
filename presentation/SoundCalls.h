#pragma once
// The sound manager's clips played from game code in one line. Each is silent when the
// scene has no sound manager, so a screen's behaviour never depends on sound.
#include "engine/audio/Audio.h"

class SoundManager;

namespace sounds {

using Clip = engine::AudioClip SoundManager::*;

// Once, on the one-shot channel (stopping what it played).
void oneShot(Clip clip);
// Once, on the second one-shot channel, so that it does not cut the first one short.
void oneShotTwo(Clip clip);
// Looping on the loop channel.
void loop(Clip clip);
void stopLoop();
// As background music.
void music(Clip clip);

}  // namespace sounds

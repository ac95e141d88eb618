#pragma once
// The game's one audio component: four channels and the table of named clips. Every
// part that makes a sound takes it through Instance() and plays one of its clips.
#include "engine/audio/Audio.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Instance.h"

class SoundManager : public engine::Component {
    TR_COMPONENT(SoundManager)
public:
    // Channels.
    engine::Ref<engine::AudioSource> bgm;
    engine::Ref<engine::AudioSource> oneshot;
    engine::Ref<engine::AudioSource> oneshot2;
    engine::Ref<engine::AudioSource> loop;

    // Clips by the name the game plays them under.
    engine::AudioClip activityCheck;
    engine::AudioClip activity;
    engine::AudioClip angry;
    engine::AudioClip beep;
    engine::AudioClip bellRing;
    engine::AudioClip buttonclick;
    engine::AudioClip candy;
    engine::AudioClip cardSwipe;
    engine::AudioClip cashDrag;
    engine::AudioClip cashDragTwo;
    engine::AudioClip cashRegisterOpen;
    engine::AudioClip clockTick;
    engine::AudioClip gameplayOne;
    engine::AudioClip gameplayTwo;
    engine::AudioClip happy;
    engine::AudioClip keyboardPress;
    engine::AudioClip keypadPress;
    engine::AudioClip levelComplete;
    engine::AudioClip levelFail;
    engine::AudioClip levelUnlock;
    engine::AudioClip mainMenu;
    engine::AudioClip poof;
    engine::AudioClip printReceipt;
    engine::AudioClip shimmer;
    engine::AudioClip sparkles;
    engine::AudioClip uiMove;
    engine::AudioClip uiPop;
    engine::AudioClip walk;
    engine::AudioClip walletOpen;
    engine::AudioClip wrongInput;

    static SoundManager* Instance();

    // Sets the music channel's clip and starts it.
    void Play_BGM(const engine::AudioClip& clip);
    // Each stops its channel, then plays the clip once on it.
    void Play_OneShot(const engine::AudioClip& clip);
    void Play_OneShotTwo(const engine::AudioClip& clip);
    // Stops the loop channel, then plays the clip on it over and over (footsteps, the
    // clock tick) until the channel is stopped or given another clip.
    void Play_Loop(const engine::AudioClip& clip);

    void MuteSounds();
    void UnMuteSounds();
    void LowerVolume();
    void RaiseVolume();

    // The player's music and effects levels, 0 to 1, over whatever the game's own
    // volume calls set; the mute stays the master switch above both.
    void SetMusicVolume(float level);
    void SetEffectsVolume(float level);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

    void onStart() override;
    bool wantsUpdate() const override { return false; }

private:
    // The channel, or nullptr (logged) when the scene left it out.
    engine::AudioSource* channel(const engine::Ref<engine::AudioSource>& ref, const char* name) const;
    static engine::InstanceCache<SoundManager> instance_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

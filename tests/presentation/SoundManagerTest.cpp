/*
 * Checks SoundManager through what reaches the mixer. A RecordingMixer is installed in place of a
 * real one and logs the stops, plays and mutes of each channel, so the tests can ask which clip
 * sounds, at what volume and in what order things were done. Most tests share a fixture that
 * builds a manager with four child audio sources and runs one frame, and the rest read the
 * reflected field list or load the real main scene. The mixer has to be set before sources are
 * made and outlast the scene that holds them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameTestSupport.h"
#include "engine/audio/RecordingMixer.h"
#include "engine/content/SceneLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "presentation/SoundManager.h"

// Plays the menu music through Instance() when it first runs, as the main menu does.
class MenuMusic : public engine::Component {
    TR_COMPONENT(MenuMusic)
public:
    // Runs in the component's first frame, so the lookup can fall in the same frame as the
    // managers' own first run. With no manager in the scene it does nothing.
    void onStart() override {
        if (SoundManager* m = SoundManager::Instance()) m->Play_BGM(m->mainMenu);
    }
    // The work is done once in onStart, so the component asks for no updates.
    bool wantsUpdate() const override { return false; }
};

TR_REFLECT(MenuMusic, engine::Component) {}

using engine::AudioClip;
using engine::AudioSource;
using engine::RecordingMixer;
using engine::Scene;
using engine::SceneObject;

namespace {

struct SoundManagerTest : ::testing::Test {
    // Shared with the engine through setMixer, and kept here so that tests can read the record.
    std::shared_ptr<RecordingMixer> mixer = std::make_shared<RecordingMixer>();
    std::unique_ptr<Scene> scene;
    engine::LogCapture log;
    SoundManager* sound = nullptr;

    void SetUp() override {
        engine::setMixer(mixer);  // before the sources open their channels
        scene = std::make_unique<Scene>();
        sound = makeManager();
        // One frame gives the manager its first run, so the tests begin with it already settled.
        scene->step(1 / 60.f);
    }
    void TearDown() override {
        // The scene goes first, so its sources are torn down while the mixer they opened their
        // channels on is still the current one.
        scene.reset();
        engine::setMixer(nullptr);
    }

    // Builds a tagged manager with its channels as children and a handful of clips, and does not
    // step the scene. The caller decides when the first run happens, which the tests with two
    // managers need. Without withOneshot the oneshot reference stays unset.
    SoundManager* makeManager(bool withOneshot = true) {
        SceneObject* o = scene->createObject("SoundManager");
        o->tag = "SoundManager";
        auto channel = [&](const char* name, bool loop, float volume) {
            auto* src = scene->createObject(name, o)->addComponent<AudioSource>();
            src->loop = loop;
            src->setVolume(volume);  // as authored in the scene
            return engine::Ref<AudioSource>(src);
        };
        auto* m = o->addComponent<SoundManager>();
        m->bgm = channel("BGM", true, 0.8f);
        if (withOneshot) m->oneshot = channel("OneShot", false, 0.9f);
        m->oneshot2 = channel("OneShotTwo", false, 0.9f);
        // The source itself does not loop, so the endless sound that the tests expect on this
        // channel has to come from Play_Loop.
        m->loop = channel("Loop", false, 0.7f);
        m->beep = {"beep"};
        m->buttonclick = {"buttonclick"};
        m->walk = {"walk"};
        m->clockTick = {"clockTick"};
        m->mainMenu = {"mainMenu"};
        m->gameplayTwo = {"gameplayTwo"};
        return m;
    }
    int ch(const engine::Ref<AudioSource>& s) const { return s->channel(); }
    // Lists what was done on one channel from entry `from` onward. Taking entries().size() as a
    // mark before an action and passing it here leaves out whatever was logged earlier.
    std::vector<RecordingMixer::What> doneOn(int channel, size_t from = 0) const {
        std::vector<RecordingMixer::What> out;
        const auto& e = mixer->entries();
        for (size_t i = from; i < e.size(); ++i)
            if (e[i].channel == channel) out.push_back(e[i].what);
        return out;
    }
};

using W = RecordingMixer::What;

TEST_F(SoundManagerTest, AnEffectCutsOffTheOneBeforeOnItsChannelOnly) {
    sound->Play_Loop(sound->walk);
    sound->Play_OneShot(sound->beep);
    size_t mark = mixer->entries().size();
    sound->Play_OneShot(sound->buttonclick);
    // The beep has to be stopped before the click is played, and nothing else may happen on this
    // channel. The entry at the mark is that stop, which is why it carries the old clip's name.
    EXPECT_EQ(doneOn(ch(sound->oneshot), mark), (std::vector<W>{W::Stop, W::Play}));
    EXPECT_EQ(mixer->entries()[mark].clip, "beep") << "the first effect was still sounding";
    EXPECT_EQ(mixer->playing(ch(sound->oneshot)), "buttonclick");
    EXPECT_EQ(mixer->playing(ch(sound->loop)), "walk") << "the channels sound independently";

    sound->Play_OneShotTwo(sound->beep);
    EXPECT_EQ(mixer->playing(ch(sound->oneshot2)), "beep");
    EXPECT_EQ(mixer->playing(ch(sound->oneshot)), "buttonclick");
}

TEST_F(SoundManagerTest, TheLoopChannelSoundsUntilStoppedHoweverShortItsClip) {
    // The footsteps clip is shorter than a walk, the tick shorter than the hurry-up warning.
    struct Case {
        const char* what;
        // A pointer to member, so one loop can pick a different clip field of the same manager for
        // each case.
        AudioClip SoundManager::*clip;
        float seconds;
    };
    const Case cases[] = {{"a walk across the hall", &SoundManager::walk, 3.0f},
                          {"the hurry-up warning", &SoundManager::clockTick, 9.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AudioClip& clip = sound->*c.clip;
        auto length = mixer->clipLength(clip.name);
        ASSERT_TRUE(length);
        // Keeps the case meaningful: the 3 s walk needs a clip under 1.5 s and the 9 s warning one
        // under 4.5 s. A longer clip might fill the time without being repeated.
        ASSERT_LT(*length * 2, c.seconds) << "the clip runs out more than once on the way";
        sound->Play_Loop(clip);
        int silentFrames = 0;
        for (int f = 0; f < int(c.seconds * 60); ++f) {
            scene->step(1 / 60.f);
            // Looked at after every frame, 180 for the walk and 540 for the warning, so even a gap
            // of one frame where the clip starts over is counted.
            if (mixer->playing(ch(sound->loop)) != clip.name) ++silentFrames;
        }
        EXPECT_EQ(silentFrames, 0);
        sound->loop->stop();
        EXPECT_EQ(mixer->playing(ch(sound->loop)), "") << "stopping the channel ends it at once";
        // One more frame shows that the repeat is really over and the clip is not started again.
        scene->step(1 / 60.f);
        EXPECT_EQ(mixer->playing(ch(sound->loop)), "");
    }
}

TEST_F(SoundManagerTest, MuteAndANewClipStillRuleTheLoopChannel) {
    sound->Play_Loop(sound->walk);
    sound->MuteSounds();
    // Two seconds, longer than the walk clip, which the test above holds under 1.5 s. The channel
    // has to carry on past the clip's end even while muted.
    for (int f = 0; f < 120; ++f) scene->step(1 / 60.f);
    EXPECT_EQ(mixer->playing(ch(sound->loop)), "walk") << "muted, still going";
    EXPECT_TRUE(mixer->muted(ch(sound->loop)));

    size_t mark = mixer->entries().size();
    sound->Play_Loop(sound->clockTick);
    EXPECT_EQ(doneOn(ch(sound->loop), mark), (std::vector<W>{W::Stop, W::Play}));
    EXPECT_EQ(mixer->entries()[mark].clip, "walk") << "the footsteps were cut off";
    for (int f = 0; f < 180; ++f) scene->step(1 / 60.f);
    EXPECT_EQ(mixer->playing(ch(sound->loop)), "clockTick");
    // The mute belongs to the channel and not to the clip, so the new clip starts muted as well.
    EXPECT_TRUE(mixer->muted(ch(sound->loop)));

    sound->Play_OneShot(sound->beep);
    for (int f = 0; f < 180; ++f) scene->step(1 / 60.f);
    EXPECT_EQ(mixer->playing(ch(sound->oneshot)), "") << "an effect still plays once";
    EXPECT_EQ(mixer->playing(ch(sound->loop)), "clockTick");
    // Six seconds of clockTick and two of walk leave just one start each: a repeat is not logged
    // as a new play.
    EXPECT_EQ(mixer->started(ch(sound->loop)), (std::vector<std::string>{"walk", "clockTick"}));
}

TEST_F(SoundManagerTest, MusicChangesSilentlyWhileMutedAndMuteHoldsAcrossPlays) {
    sound->Play_BGM(sound->mainMenu);
    size_t mark = mixer->entries().size();
    sound->MuteSounds();
    std::vector<int> order;
    // Collects the channel of each entry made by the mute, so the check covers the order and also
    // that each of the four channels is touched exactly once.
    for (size_t i = mark; i < mixer->entries().size(); ++i) order.push_back(mixer->entries()[i].channel);
    EXPECT_EQ(order, (std::vector<int>{ch(sound->bgm), ch(sound->oneshot), ch(sound->oneshot2), ch(sound->loop)}));

    sound->Play_BGM(sound->gameplayTwo);
    EXPECT_EQ(sound->bgm->clip, sound->gameplayTwo);
    // Muted music still changes its clip, so that unmuting brings in the right tune without
    // another play call.
    EXPECT_EQ(mixer->playing(ch(sound->bgm)), "gameplayTwo");
    EXPECT_TRUE(mixer->entries().back().loop) << "the music channel loops its clip";
    sound->Play_OneShot(sound->beep);
    for (auto* s : {&sound->bgm, &sound->oneshot, &sound->oneshot2, &sound->loop}) EXPECT_TRUE(mixer->muted(ch(*s)));

    sound->UnMuteSounds();
    for (auto* s : {&sound->bgm, &sound->oneshot, &sound->oneshot2, &sound->loop}) EXPECT_FALSE(mixer->muted(ch(*s)));
    EXPECT_EQ(mixer->playing(ch(sound->bgm)), "gameplayTwo") << "audible again, not restarted";
}

TEST_F(SoundManagerTest, VolumeTable) {
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->bgm)), 0.8f) << "the scene's volumes until the first call";
    struct Row {
        const char* op;
        float bgm, effects;
    };
    // The rows run one after the other on the same manager and set fixed values, not steps up or
    // down. RaiseVolume brings the effects to 1.0 but takes the music from 0.3 to 0.1.
    const Row rows[] = {{"LowerVolume", 0.3f, 0.2f}, {"RaiseVolume", 0.1f, 1.0f}};
    for (const Row& r : rows) {
        // Called by name, the way scene wiring reaches an operation; the result tells whether the
        // name was accepted.
        ASSERT_TRUE(sound->invoke(r.op));
        EXPECT_FLOAT_EQ(mixer->volume(ch(sound->bgm)), r.bgm);
        EXPECT_FLOAT_EQ(mixer->volume(ch(sound->oneshot)), r.effects);
        EXPECT_FLOAT_EQ(mixer->volume(ch(sound->oneshot2)), r.effects);
        EXPECT_FLOAT_EQ(mixer->volume(ch(sound->loop)), r.effects);
    }
}

TEST_F(SoundManagerTest, ThePlayersLevelsScaleTheGamesOwnVolumesAndOutlastThem) {
    sound->SetMusicVolume(0.5f);
    sound->SetEffectsVolume(0.25f);
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->bgm)), 0.4f) << "the scene's 0.8 at half";
    sound->LowerVolume();
    // What the mixer hears is the game's value times the player's level: 0.3 * 0.5 = 0.15 for the
    // music and 0.2 * 0.25 = 0.05 for the effects. After RaiseVolume it is 0.1 * 0.5 = 0.05 and
    // 1.0 * 0.25 = 0.25.
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->bgm)), 0.15f);
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->loop)), 0.05f);
    EXPECT_FLOAT_EQ(sound->bgm->volume, 0.3f) << "the channel keeps the game's own value";
    sound->RaiseVolume();
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->bgm)), 0.05f);
    for (auto* s : {&sound->oneshot, &sound->oneshot2, &sound->loop}) EXPECT_FLOAT_EQ(mixer->volume(ch(*s)), 0.25f);
    // Muting is the master switch over both; the levels come back with the sound.
    sound->MuteSounds();
    // Set while muted and above the range: the channel must stay muted, and the level is held to
    // 1. After unmuting, the music is at 0.1 * 1 = 0.1.
    sound->SetMusicVolume(1.5f);
    EXPECT_TRUE(mixer->muted(ch(sound->bgm)));
    sound->UnMuteSounds();
    EXPECT_FLOAT_EQ(sound->musicVolume(), 1.0f) << "a level is held to 0..1";
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->bgm)), 0.1f);
    EXPECT_FLOAT_EQ(mixer->volume(ch(sound->oneshot)), 0.25f);
}

TEST_F(SoundManagerTest, OneManagerSurvivesAndInstanceFindsIt) {
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_TRUE(sound->object().persistent()) << "kept across scene loads";

    SoundManager* second = makeManager();
    // The second manager's object is destroyed in the next step, so its raw pointer must not be
    // used after that. The Ref turns false instead.
    engine::Ref<SceneObject> secondObject(&second->object());
    scene->step(1 / 60.f);
    EXPECT_FALSE(secondObject) << "a second copy goes at its first run";
    EXPECT_EQ(scene->findAllWithTag("SoundManager").size(), 1u);
    EXPECT_EQ(SoundManager::Instance(), sound);

    // Clearing for a load spares persistent objects, which is what carries the manager from one
    // scene to the next.
    scene->clearForLoad();
    EXPECT_FALSE(sound->object().isDestroyed());

    // After the manager is gone, Instance looks again and finds a new one.
    scene->destroy(&sound->object());
    scene->step(1 / 60.f);
    // Instance must not hand out the destroyed manager it found earlier. The third one is then
    // found before it has had a first run.
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    SoundManager* third = makeManager();
    EXPECT_EQ(SoundManager::Instance(), third);
}

TEST_F(SoundManagerTest, TwoManagersStartingInOneFrameLeaveOneThatKeepsPlaying) {
    for (bool lookedUpEarly : {false, true}) {
        SCOPED_TRACE(lookedUpEarly ? "Instance asked for before their first run" : "Instance first asked for by the music");
        scene->clearForLoad();
        // Clearing for a load keeps the persistent manager, so the one left by SetUp or by the
        // round before is destroyed by tag, and a step completes the removal.
        for (SceneObject* o : scene->findAllWithTag("SoundManager")) scene->destroy(o);
        scene->step(1 / 60.f);
        ASSERT_EQ(SoundManager::Instance(), nullptr);

        SoundManager* a = makeManager();
        SoundManager* b = makeManager();
        std::vector<engine::Ref<SceneObject>> both = {engine::Ref<SceneObject>(&a->object()),
                                                      engine::Ref<SceneObject>(&b->object())};
        // Covers both orders of lookup: here Instance has to choose before either manager has run,
        // otherwise the music's call during the first frame is the first to ask.
        if (lookedUpEarly) {
            ASSERT_NE(SoundManager::Instance(), nullptr);
        }
        scene->createObject("MainMenu")->addComponent<MenuMusic>();
        // A full second, so the surplus manager is long gone when the result is read.
        for (int f = 0; f < 60; ++f) scene->step(1 / 60.f);

        auto left = scene->findAllWithTag("SoundManager");
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(both[0].get() == left[0] || both[1].get() == left[0]) << "one of the two, not a new one";
        EXPECT_TRUE(left[0]->persistent());
        SoundManager* kept = SoundManager::Instance();
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(&kept->object(), left[0]);
        // If the music had been started on the manager that then removed itself, the channel of
        // the one kept would be silent here.
        EXPECT_EQ(mixer->playing(ch(kept->bgm)), "mainMenu") << "the music started in that frame goes on";
    }
}

TEST_F(SoundManagerTest, AMissingChannelIsReportedAndTheOthersStillWork) {
    // The fixture's complete manager is removed first, so the one without the oneshot channel is
    // the only one in the scene.
    scene->destroy(&sound->object());
    scene->step(1 / 60.f);
    SoundManager* m = makeManager(false);
    m->Play_OneShot(m->beep);
    m->MuteSounds();
    EXPECT_TRUE(log.contains("SoundManager on SoundManager: no \"oneshot\" channel"));
    // The loop channel comes after oneshot in the muting order, so this shows that the gap does
    // not end the pass early.
    EXPECT_TRUE(mixer->muted(ch(m->loop)));
}

TEST_F(SoundManagerTest, SceneWiringPlaysAClipByName) {
    // A wired call carries only a string, so the operation has to turn the clip's name into a clip
    // itself.
    EXPECT_TRUE(sound->invoke("Play_OneShot", engine::OpArg::ofString("buttonclick")));
    EXPECT_EQ(mixer->playing(ch(sound->oneshot)), "buttonclick");
    EXPECT_TRUE(sound->invoke("Play_BGM", engine::OpArg::ofString("mainMenu")));
    EXPECT_EQ(mixer->playing(ch(sound->bgm)), "mainMenu");
}

TEST(SoundManagerClips, AllThirtyInDeclarationOrderAfterTheChannels) {
    const std::vector<std::string> expected = {"bgm",         "oneshot",       "oneshot2",    "loop",        "activityCheck",
                                               "activity",    "angry",         "beep",        "bellRing",    "buttonclick",
                                               "candy",       "cardSwipe",     "cashDrag",    "cashDragTwo", "cashRegisterOpen",
                                               "clockTick",   "gameplayOne",   "gameplayTwo", "happy",       "keyboardPress",
                                               "keypadPress", "levelComplete", "levelFail",   "levelUnlock", "mainMenu",
                                               "poof",        "printReceipt",  "shimmer",     "sparkles",    "uiMove",
                                               "uiPop",       "walk",          "walletOpen",  "wrongInput"};
    std::vector<std::string> names;
    // Reads the names from the reflected type, so adding, renaming or moving a field of
    // SoundManager calls for the same change in the list above.
    for (const auto& f : SoundManager::staticType().fields) names.push_back(f.name);
    EXPECT_EQ(names, expected);
    // Starts at 4 to pass over the four channels, which are sources and not clips. The other
    // thirty names must each lead to an audio file.
    for (size_t i = 4; i < expected.size(); ++i)
        EXPECT_FALSE(engine::audioClipPath(expected[i]).empty()) << "content/audio has no " << expected[i];
}

TEST(SoundManagerScene, TheRootSceneGivesTheManagerItsChannelsAndEveryClip) {
    game_test::FreshRun fresh;
    auto mixer = std::make_shared<RecordingMixer>();
    engine::setMixer(mixer);
    {
        // The inner block ends the scene before the mixer is taken away, the same order as the
        // fixture's TearDown.
        Scene scene;
        engine::SceneLoader::loadScene(scene, std::filesystem::path(TR_CONTENT_DIR) / "scene" / "main.json");
        scene.step(1 / 60.f);
        SoundManager* m = SoundManager::Instance();
        ASSERT_NE(m, nullptr);
        SceneObject& o = m->object();
        EXPECT_EQ(o.tag, "SoundManager");
        EXPECT_TRUE(o.persistent());
        for (auto [name, channel] : {std::pair{"bgm", &m->bgm}, std::pair{"oneshot", &m->oneshot},
                                     std::pair{"oneshot2", &m->oneshot2}, std::pair{"loop", &m->loop}}) {
            ASSERT_TRUE(*channel) << name;
            // It is not enough for the reference to be set: it must point to the object of that
            // name under the manager, so two swapped channels would fail.
            EXPECT_EQ(&(*channel)->object(), o.find(name)) << name;
        }
        EXPECT_TRUE(m->bgm->loop);
        struct Clip {
            const char* name;
            AudioClip SoundManager::*field;
        };
        // Pairs the name with the field by hand, so a scene that put one clip in another's field
        // is caught, as is a field left without a name.
        const Clip clips[] = {{"activityCheck", &SoundManager::activityCheck},
                              {"activity", &SoundManager::activity},
                              {"angry", &SoundManager::angry},
                              {"beep", &SoundManager::beep},
                              {"bellRing", &SoundManager::bellRing},
                              {"buttonclick", &SoundManager::buttonclick},
                              {"candy", &SoundManager::candy},
                              {"cardSwipe", &SoundManager::cardSwipe},
                              {"cashDrag", &SoundManager::cashDrag},
                              {"cashDragTwo", &SoundManager::cashDragTwo},
                              {"cashRegisterOpen", &SoundManager::cashRegisterOpen},
                              {"clockTick", &SoundManager::clockTick},
                              {"gameplayOne", &SoundManager::gameplayOne},
                              {"gameplayTwo", &SoundManager::gameplayTwo},
                              {"happy", &SoundManager::happy},
                              {"keyboardPress", &SoundManager::keyboardPress},
                              {"keypadPress", &SoundManager::keypadPress},
                              {"levelComplete", &SoundManager::levelComplete},
                              {"levelFail", &SoundManager::levelFail},
                              {"levelUnlock", &SoundManager::levelUnlock},
                              {"mainMenu", &SoundManager::mainMenu},
                              {"poof", &SoundManager::poof},
                              {"printReceipt", &SoundManager::printReceipt},
                              {"shimmer", &SoundManager::shimmer},
                              {"sparkles", &SoundManager::sparkles},
                              {"uiMove", &SoundManager::uiMove},
                              {"uiPop", &SoundManager::uiPop},
                              {"walk", &SoundManager::walk},
                              {"walletOpen", &SoundManager::walletOpen},
                              {"wrongInput", &SoundManager::wrongInput}};
        for (const Clip& c : clips) EXPECT_EQ((m->*c.field).name, c.name);
        // Last, one effect goes all the way from the loaded scene's data through the manager to
        // the mixer.
        m->Play_OneShot(m->buttonclick);
        EXPECT_EQ(mixer->playing(m->oneshot->channel()), "buttonclick");
    }
    engine::setMixer(nullptr);
}

}  // namespace

// The window's mixer, on SDL's dummy audio device (no sound card needed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/backend/sdl/SdlMixer.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using engine::AudioClip;
using engine::sdl::SdlMixer;

namespace {

// Runs with SDL_AUDIODRIVER set to `driver`, restoring what was there.
class AudioDriver {
public:
    // The old value is copied into saved_ before setenv runs, because the pointer from getenv may
    // no longer be valid once the variable changes.
    explicit AudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old, had_ = true;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (had_) setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string saved_;
    // Tells a variable that was unset from one set to an empty string, so the destructor removes
    // it rather than leaving it empty.
    bool had_ = false;
};

class SdlMixerTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so the tests can use mixer without
    // checking it for null.
    void SetUp() override {
        mixer = SdlMixer::open();
        ASSERT_TRUE(mixer) << "the dummy audio driver should always open";
    }
    // Declared before mixer on purpose: the variable is set before SetUp opens the device, and
    // since members are destroyed in reverse order it is restored only after the fixture has let
    // go of the mixer.
    AudioDriver driver{"dummy"};
    std::shared_ptr<SdlMixer> mixer;
};

// Has to outlast the checks that follow it: several tests play it without looping and still expect
// it to be running.
const AudioClip kLong{"mainMenu"};
const AudioClip kOther{"gameplayOne"};

// A WAVE file's bytes: a format chunk as given and `data` as its sound.
std::string waveFile(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
    std::string out;
    // Appends the low byte first, as WAVE files need on any host: 22050 is 0x5622 and is written
    // as 22 then 56 in hex.
    auto u16 = [&](uint32_t v) { out += char(v & 0xff), out += char((v >> 8) & 0xff); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    // Bytes in one frame across all channels: 2 channels of 16 bits give 4. A bit depth of 0, as
    // in the compressed case, gives 0.
    const uint16_t block = uint16_t(channels * bits / 8);
    out += "RIFF";
    // The RIFF size counts all that follows this field: 4 bytes for WAVE, 24 for the format chunk
    // with its header and 8 for the data header make 36, plus the sound itself.
    u32(uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(formatTag);
    u16(channels);
    u32(rate);
    u32(rate * block);
    u16(block);
    u16(bits);
    out += "data";
    u32(uint32_t(data.size()));
    return out + data;
}

// Clips from a folder of the test's own, named like their file.
class ClipFolder {
public:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    ClipFolder() : dir_(std::filesystem::temp_directory_path() / ("tr-mixer-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(dir_);
        // The locator is engine-wide and holds this object's address, so it must not outlive the
        // folder. An empty string means no such clip.
        engine::setClipLocator([this](const std::string& name) {
            auto p = dir_ / name;
            return std::filesystem::exists(p) ? p.string() : std::string();
        });
    }
    ~ClipFolder() {
        // Cleared before the members go away, since the locator set in the constructor, or one a
        // test put in its place, reaches into this object.
        engine::setClipLocator({});
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // a clip is played. Binary mode keeps them unaltered.
    void add(const std::string& name, const std::string& bytes) const { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
    std::filesystem::path at(const std::string& name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(SdlMixerTest, EachChannelHasItsOwnVolumeAndMuteKeepsIt) {
    int a = mixer->openChannel(), b = mixer->openChannel();
    ASSERT_NE(a, b);
    mixer->setVolume(a, 0.5f);
    // Device volumes run from 0 to 128, so 0.5 becomes 64 and, further down, 0.25 becomes 32.
    EXPECT_EQ(mixer->deviceVolume(a), 64);
    EXPECT_EQ(mixer->deviceVolume(b), 128);
    mixer->setMuted(a, true);
    EXPECT_EQ(mixer->deviceVolume(a), 0);
    EXPECT_EQ(mixer->deviceVolume(b), 128);
    mixer->setVolume(a, 0.25f);  // while muted: kept for later, still silent
    EXPECT_EQ(mixer->deviceVolume(a), 0);
    mixer->setMuted(a, false);
    EXPECT_EQ(mixer->deviceVolume(a), 32);
    mixer->setVolume(b, 7.0f);  // out of range is held to full
    EXPECT_EQ(mixer->deviceVolume(b), 128);
}

TEST_F(SdlMixerTest, PlayCutsOffOnlyItsOwnChannel) {
    int a = mixer->openChannel(), b = mixer->openChannel();
    mixer->play(a, kLong, true);
    // Both channels now share one clip, so replacing or stopping it on the first must leave the
    // second running. Three plays of two names then make two chunks.
    mixer->play(b, kLong, false);
    EXPECT_TRUE(mixer->isPlaying(a));
    EXPECT_EQ(mixer->playingClip(a), "mainMenu");
    mixer->play(a, kOther, false);
    EXPECT_EQ(mixer->playingClip(a), "gameplayOne");
    EXPECT_EQ(mixer->playingClip(b), "mainMenu");
    mixer->stop(a);
    EXPECT_FALSE(mixer->isPlaying(a));
    EXPECT_TRUE(mixer->isPlaying(b));
    // Chunks are loaded once per clip name.
    EXPECT_EQ(mixer->loadedChunks(), 2u);
}

TEST_F(SdlMixerTest, ALoopedClipGoesOnAfterTheSameClipPlayedOnceHasEnded) {
    const AudioClip shortClip{"buttonclick"};
    int looped = mixer->openChannel(), once = mixer->openChannel();
    // The looped channel starts first, so by the time the other has ended this one should have
    // come round to repeating.
    mixer->play(looped, shortClip, true);
    mixer->play(once, shortClip, false);
    // The dummy device consumes sound at its real rate; the deadline only bounds a failure.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer->isPlaying(once) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The wait ends either when the clip does or at the deadline; this tells the two apart.
    ASSERT_FALSE(mixer->isPlaying(once)) << "the clip played once never ended";
    EXPECT_TRUE(mixer->isPlaying(looped));
    EXPECT_EQ(mixer->playingClip(looped), "buttonclick");
    mixer->stop(looped);
    EXPECT_FALSE(mixer->isPlaying(looped));
}

TEST_F(SdlMixerTest, ClosedChannelsStopAndComeBackFresh) {
    int a = mixer->openChannel();
    mixer->setVolume(a, 0.1f);
    mixer->play(a, kLong, true);
    mixer->closeChannel(a);
    EXPECT_FALSE(mixer->isPlaying(a));
    int again = mixer->openChannel();
    // A closed channel's number is handed out again, so its volume of 0.1 and its clip must not
    // leak to the next owner.
    EXPECT_EQ(again, a);
    EXPECT_EQ(mixer->deviceVolume(again), 128);
    // Calls on channels never opened are ignored.
    mixer->play(999, kLong, false);
    mixer->setVolume(-1, 1);
    EXPECT_FALSE(mixer->isPlaying(999));
    // Many sources.
    for (int i = 0; i < 40; ++i) mixer->openChannel();
    // With the reused channel and the 40 before it, 42 are open, far above SDL_mixer's default of
    // 8, so the mixer has to make room for more.
    int last = mixer->openChannel();
    mixer->play(last, kLong, false);
    EXPECT_TRUE(mixer->isPlaying(last));
}

TEST_F(SdlMixerTest, MissingClipIsReportedOnceAndStaysSilent) {
    engine::LogCapture log;
    int a = mixer->openChannel();
    mixer->play(a, AudioClip{"noSuchClip"}, false);
    mixer->play(a, AudioClip{"noSuchClip"}, false);
    EXPECT_FALSE(mixer->isPlaying(a));
    EXPECT_EQ(log.count("noSuchClip"), 1u);
}

// Clips come in whatever format they were saved in and are kept as the device plays
// them (mono, 22050 Hz, 16 bits); a file it cannot read or convert is reported once and
// stays silent, never taking the game down.
TEST_F(SdlMixerTest, ClipsAreConvertedToTheDevicesFormatOrReported) {
    ClipFolder folder;
    struct Case {
        // Serves as file name, clip name and the text counted in the log.
        const char* name;
        std::string bytes;
        size_t samples;             // 0: refused
        const char* reported = "";  // a fragment of the warning when refused
    };
    const std::string second16(22050 * 2, '\x10');
    // The accepted cases each hold one second, hence 22050 samples whatever the source: 44100 * 4
    // bytes at 4 bytes a frame are 44100 frames, halved by resampling. The cut-short file ends at
    // byte 30, ten bytes into the 16 of its format data.
    const Case cases[] = {
        {"as-is", waveFile(1, 1, 22050, 16, second16), 22050},
        {"stereo-44k", waveFile(1, 2, 44100, 16, std::string(44100 * 4, '\x10')), 22050},
        {"8-bit-11k", waveFile(1, 1, 11025, 8, std::string(11025, '\x90')), 22050},
        {"float", waveFile(3, 1, 22050, 32, std::string(22050 * 4, '\0')), 22050},
        {"silent-file", waveFile(1, 1, 22050, 16, ""), 0, "no sound"},
        {"odd-rate", waveFile(1, 1, 100000000, 16, std::string(64, '\x10')), 0, "odd-rate"},
        {"an-hour", waveFile(1, 1, 8000, 8, std::string(8000 * 3600, '\x80')), 0, "minutes"},
        {"compressed", waveFile(0x55, 1, 22050, 0, std::string(100, '\x10')), 0, "compressed"},
        {"ogg", "OggS" + std::string(200, '\0'), 0, "ogg"},
        {"cut-short", waveFile(1, 1, 22050, 16, second16).substr(0, 30), 0, "cut-short"},
    };
    for (const Case& c : cases) folder.add(c.name, c.bytes);
    for (const Case& c : cases) {
        // A fresh capture for each case, so the counts below hold only that case's lines.
        engine::LogCapture log;
        int channel = mixer->openChannel();
        mixer->play(channel, AudioClip{c.name}, true);
        // The second play shows that a refused clip is not reported again.
        mixer->play(channel, AudioClip{c.name}, true);
        const size_t got = mixer->loadedSamples(c.name);
        if (c.samples) {
            // Resampling may round at the ends.
            EXPECT_NEAR(double(got), double(c.samples), 64.0) << c.name;
            EXPECT_TRUE(mixer->isPlaying(channel)) << c.name;
            EXPECT_EQ(log.lines().size(), 0u) << c.name << ": " << (log.lines().empty() ? "" : log.lines()[0].text);
        } else {
            EXPECT_EQ(got, 0u) << c.name;
            EXPECT_FALSE(mixer->isPlaying(channel)) << c.name;
            // Fatal, because the next check indexes the first line and needs one to exist.
            ASSERT_EQ(log.count(c.name), 1u) << c.name << ": reported once";
            EXPECT_NE(log.lines()[0].text.find(c.reported), std::string::npos) << log.lines()[0].text;
        }
        mixer->closeChannel(channel);
    }
}

// A recorded clip wins over the synthesised one of its name, as the content folder
// says; one this mixer cannot decode gives way to the synthesised clip, with a warning.
TEST_F(SdlMixerTest, ARecordingItCannotDecodeGivesWayToTheSynthesisedClip) {
    ClipFolder folder;
    const std::string ogg = "OggS" + std::string(200, '\0');
    folder.add("chime.ogg", ogg);
    folder.add("chime.wav", waveFile(1, 1, 22050, 16, std::string(22050 * 2, '\x10')));
    folder.add("lone.ogg", ogg);
    // Replaces the folder's own locator, which matches exact names only. Trying .ogg first makes
    // the recording win, so the .wav is reached only by the mixer's fallback.
    engine::setClipLocator([&folder](const std::string& name) {
        for (const char* ext : {".ogg", ".wav"})
            if (std::filesystem::exists(folder.at(name + ext))) return folder.at(name + ext).string();
        return std::string();
    });
    engine::LogCapture log;
    const int channel = mixer->openChannel();
    mixer->play(channel, AudioClip{"chime"}, true);
    EXPECT_NEAR(double(mixer->loadedSamples("chime")), 22050.0, 64.0);
    EXPECT_TRUE(mixer->isPlaying(channel));
    EXPECT_EQ(log.count("chime.wav instead"), 1u);
    // Has no .wav to fall back on. The channel was looping chime, so this also shows that a clip
    // that fails to load still cuts off the one before it.
    mixer->play(channel, AudioClip{"lone"}, true);
    EXPECT_EQ(mixer->loadedSamples("lone"), 0u);
    EXPECT_FALSE(mixer->isPlaying(channel));
    EXPECT_EQ(log.count("lone"), 1u);
    mixer->closeChannel(channel);
}

TEST_F(SdlMixerTest, AudioSourcesPlayThroughIt) {
    engine::setMixer(mixer);
    {
        // The inner block destroys the scene and its sources while the mixer is still set.
        engine::Scene scene;
        auto tree = scene.newDetachedObject("Music");
        auto* src = tree->addComponent<engine::AudioSource>();
        // All fields are set while the object is detached, because playOnAwake takes effect when
        // the scene adopts it.
        src->clip = kLong;
        src->loop = true;
        src->volume = 0.5f;
        src->playOnAwake = true;
        scene.adopt(tree);
        ASSERT_GE(src->channel(), 0);
        EXPECT_TRUE(mixer->isPlaying(src->channel()));
        EXPECT_EQ(mixer->deviceVolume(src->channel()), 64);
        src->setMute(true);
        EXPECT_EQ(mixer->deviceVolume(src->channel()), 0);
    }
    // The mixer is engine-wide state, so it is cleared to keep it from reaching later tests.
    engine::setMixer(nullptr);
}

TEST(SdlMixerDevice, NoDeviceMeansSilenceWithOneInfoLine) {
    // SDL fails to open a driver it does not know, so this holds even on machines with a sound
    // card.
    AudioDriver none("no-such-driver");
    engine::LogCapture log;
    EXPECT_EQ(SdlMixer::open(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    EXPECT_NE(log.lines()[0].text.find("no sound device"), std::string::npos);
}

// The window makes its mixer before the device is open; what the scene set up by then
// reaches the device when it opens, or is dropped quietly when there is none.
TEST(SdlMixerDevice, WhatIsSetBeforeTheDeviceOpensReachesIt) {
    AudioDriver driver("dummy");
    auto mixer = SdlMixer::create();
    ASSERT_FALSE(mixer->hasDevice());
    int music = mixer->openChannel(), click = mixer->openChannel(), quiet = mixer->openChannel();
    mixer->setVolume(music, 0.5f);
    mixer->setMuted(quiet, true);
    mixer->play(music, kLong, true);
    mixer->play(click, kOther, false);
    mixer->play(quiet, kLong, true);
    // Stopping also discards the clip kept for later; otherwise it would start when the device
    // opens.
    mixer->stop(quiet);
    EXPECT_EQ(mixer->deviceVolume(music), 64);
    EXPECT_EQ(mixer->playingClip(music), "mainMenu");
    EXPECT_EQ(mixer->loadedChunks(), 0u) << "clips load once there is a device to load them for";
    // Many sources, opened before the device.
    int last = music;
    // Makes 43 channels before there is a device, so opening it has to provide for all of them,
    // the last included.
    for (int i = 0; i < 40; ++i) last = mixer->openChannel();
    mixer->play(last, kOther, true);

    ASSERT_TRUE(mixer->openDevice());
    EXPECT_TRUE(mixer->openDevice()) << "a second call keeps the open device";
    EXPECT_EQ(mixer->deviceVolume(music), 64);
    EXPECT_EQ(mixer->deviceVolume(quiet), 0);
    EXPECT_EQ(mixer->deviceVolume(click), 128);
    EXPECT_TRUE(mixer->isPlaying(music));
    EXPECT_EQ(mixer->playingClip(music), "mainMenu");
    EXPECT_EQ(mixer->playingClip(click), "gameplayOne");
    EXPECT_FALSE(mixer->isPlaying(quiet)) << "a clip stopped before the device opened stays stopped";
    EXPECT_TRUE(mixer->isPlaying(last));
    // music uses one clip, click and last share the other, so two chunks are loaded.
    EXPECT_EQ(mixer->loadedChunks(), 2u);
}

TEST(SdlMixerDevice, WithoutADeviceKeptClipsAreDroppedAndLaterOnesIgnored) {
    AudioDriver none("no-such-driver");
    engine::LogCapture log;
    auto mixer = SdlMixer::create();
    int a = mixer->openChannel();
    mixer->play(a, kLong, true);
    EXPECT_FALSE(mixer->openDevice());
    // The failed attempt is remembered: a second call returns false again without another log
    // line.
    EXPECT_FALSE(mixer->openDevice());
    EXPECT_EQ(log.count("no sound device"), 1u) << "tried once, said once";
    EXPECT_FALSE(mixer->isPlaying(a));
    mixer->setVolume(a, 0.5f);
    mixer->play(a, kOther, false);
    EXPECT_FALSE(mixer->isPlaying(a));
    // Volume is still tracked without a device, and channel numbers are still handed out in order,
    // so callers need no special case.
    EXPECT_EQ(mixer->deviceVolume(a), 64);
    EXPECT_EQ(mixer->openChannel(), a + 1);
}

/*
 * Checks how a clip's length is read from its WAV header, and the record a RecordingMixer keeps of
 * what was asked of it. The header cases build a file in memory, write it to the temp directory
 * and read it back. Two of the mixer tests give the mixer a clock that reads a plain variable, so
 * assigning that variable is what moves time. The scene test instead puts a default-built mixer in
 * force for the whole process, lets a scene drive it, and clears it again at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/RecordingMixer.h"
#include "engine/audio/WavInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using engine::AudioClip;
using engine::RecordingMixer;
using What = engine::RecordingMixer::What;

namespace {

// A WAV file written byte by byte, so each header field can be got wrong on purpose.
struct WavWriter {
    // Holds the chunks alone, in the order they were written; file() puts the RIFF header in front
    // of them.
    std::string bytes;
    void put(const char* four) { bytes.append(four, 4); }
    void u32(uint32_t v) {
        // WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and is written
        // 40 1F 00 00.
        for (int i = 0; i < 4; ++i) bytes.push_back(char(v >> (8 * i)));
    }
    void u16(uint16_t v) {
        for (int i = 0; i < 2; ++i) bytes.push_back(char(v >> (8 * i)));
    }
    // Writes a 16-byte format body. The byte rate and the block size are worked out from the
    // arguments: 2 channels at 8000 Hz and 16 bits give 32000 bytes a second and 4 bytes a block.
    void fmt(uint16_t channels, uint32_t rate, uint16_t bits) {
        put("fmt ");
        u32(16);
        u16(1);
        u16(channels);
        u32(rate);
        u32(rate * channels * bits / 8);
        u16(uint16_t(channels * bits / 8));
        u16(bits);
    }
    // The declared size and the bytes really written are separate, so a header can claim more than
    // the file holds.
    void chunk(const char* id, uint32_t size, uint32_t written) {
        put(id);
        u32(size);
        bytes.append(written, '\0');
        // RIFF chunks start on even offsets. The padding byte follows an odd-sized chunk and is
        // not counted in its size.
        if (written & 1) bytes.push_back('\0');
    }
    // Takes the body as an argument, not from bytes, so a case can pass a shortened one. The RIFF
    // size stays zero, so the readable cases also show that the length does not depend on it.
    std::string file(const std::string& body) const { return "RIFF" + std::string(4, '\0') + "WAVE" + body; }
};

std::filesystem::path writeTemp(const std::string& name, const std::string& content) {
    auto dir = std::filesystem::temp_directory_path() / "tr-wavinfo-test";
    std::filesystem::create_directories(dir);
    auto p = dir / name;
    // The stream is a temporary, closed at the end of this statement, so the content is on file
    // before the path is handed back.
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

TEST(WavInfoTest, ReadsTheLengthFromTheHeaderOrSaysWhyNot) {
    struct Case {
        const char* what;
        std::function<std::string()> make;
        double seconds;  // < 0: unreadable
        const char* problem;
    };
    const Case cases[] = {
        {"16-bit stereo at 8 kHz",
         [] {
             WavWriter w;
             w.fmt(2, 8000, 16);
             // 16000 bytes at 32000 bytes a second last 0.5 s.
             w.chunk("data", 16000, 16000);
             return w.file(w.bytes);
         },
         0.5, ""},
        {"an odd-sized chunk before the data is padded",
         [] {
             WavWriter w;
             w.fmt(1, 1000, 8);
             // Three bytes and one of padding: a reader that skipped only three would look for the
             // next chunk name one byte too early. The 250 data bytes at 1000 a second then give
             // 0.25 s.
             w.chunk("LIST", 3, 3);
             w.chunk("data", 250, 250);
             return w.file(w.bytes);
         },
         0.25, ""},
        {"a streaming header's size is taken from the file",
         [] {
             WavWriter w;
             w.fmt(1, 1000, 8);
             // The header claims the largest 32-bit size but only 100 bytes follow, so the length
             // must be 100 / 1000 = 0.1 s.
             w.chunk("data", 0xFFFFFFFFu, 100);
             return w.file(w.bytes);
         },
         0.1, ""},
        {"not a WAV file", [] { return std::string("OggS and so on"); }, -1, "not a RIFF/WAVE file"},
        {"data before format",
         [] {
             WavWriter w;
             w.chunk("data", 10, 10);
             w.fmt(1, 1000, 8);
             return w.file(w.bytes);
         },
         -1, "its sound data comes before its format"},
        {"a format of nothing",
         [] {
             WavWriter w;
             // No channels makes the byte rate zero as well, which leaves nothing to divide the
             // data size by.
             w.fmt(0, 1000, 8);
             w.chunk("data", 10, 10);
             return w.file(w.bytes);
         },
         -1, "no channels"},
        {"cut short in the format",
         [] {
             WavWriter w;
             w.fmt(1, 1000, 8);
             // Twelve bytes keep the chunk name, its size and the first 4 of the 16 format bytes,
             // so the sample rate is already missing.
             return w.file(w.bytes.substr(0, 12));
         },
         -1, "cut short"},
        {"no data at all",
         [] {
             WavWriter w;
             w.fmt(1, 1000, 8);
             return w.file(w.bytes);
         },
         -1, "holds no sound data"},
    };
    for (const auto& c : cases) {
        std::string problem;
        // Each case overwrites the same file, so it has to be written and read within one pass of
        // the loop.
        auto got = engine::wavDurationSeconds(writeTemp("case.wav", c.make()), &problem);
        if (c.seconds >= 0) {
            ASSERT_TRUE(got) << c.what << ": " << problem;
            EXPECT_NEAR(*got, c.seconds, 1e-9) << c.what;
        } else {
            EXPECT_FALSE(got) << c.what;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
    }
    EXPECT_FALSE(engine::wavDurationSeconds("/no/such/file.wav"));
    auto click = engine::clipDurationSeconds("buttonclick");
    ASSERT_TRUE(click) << "the shipped clip has a readable header";
    // Wide bounds: they catch a wrong unit or a misread header without tying the test to the exact
    // clip.
    EXPECT_GT(*click, 0.01);
    EXPECT_LT(*click, 5.0);
}

struct RecordingMixerTest : ::testing::Test {
    double t = 0;
    // The lambda reads t at each call, so a test moves the mixer's time by assigning t. Keep t
    // declared above the mixer: it is then initialised before the mixer can ask for the time, and
    // outlives it.
    RecordingMixer mixer{[this] { return t; }};
    engine::LogCapture log;
};

TEST_F(RecordingMixerTest, AClipPlaysForItsLengthALoopUntilStopped) {
    const double len = *engine::clipDurationSeconds("buttonclick");
    int ch = mixer.openChannel();
    mixer.play(ch, AudioClip{"buttonclick"}, false);
    // Just short of the end and just past it, so the clip's own length decides and rounding does
    // not.
    t = len * 0.9;
    EXPECT_TRUE(mixer.isPlaying(ch));
    EXPECT_EQ(mixer.playing(ch), "buttonclick");
    t = len * 1.01;
    EXPECT_FALSE(mixer.isPlaying(ch)) << "over once its file ends";

    mixer.play(ch, AudioClip{"walk"}, true);
    t += 1000;
    EXPECT_TRUE(mixer.isPlaying(ch)) << "a loop goes on";
    mixer.stop(ch);
    EXPECT_FALSE(mixer.isPlaying(ch));
}

TEST_F(RecordingMixerTest, RecordsStartsStopsCutOffsVolumeAndMuteWithTimes) {
    int a = mixer.openChannel(), b = mixer.openChannel();
    EXPECT_NE(a, b);
    mixer.play(a, AudioClip{"walk"}, true);
    t = 1;
    mixer.play(a, AudioClip{"beep"}, false);  // cuts the walk off
    t = 2;
    mixer.stop(a);  // the beep is long over: nothing was still playing
    mixer.setVolume(b, 0.5f);
    mixer.setMuted(b, true);
    mixer.play(b, AudioClip{"mainMenu"}, true);
    t = 3;
    mixer.stop(b);

    struct Want {
        double time;
        int channel;
        What what;
        std::string clip;
    };
    // Entries with equal times stand in call order, so at 1 the cut-off of the walk comes before
    // the start of the beep. A clip that runs out leaves no entry of its own, and the stop at 2
    // names no clip because nothing was playing any more.
    const std::vector<Want> want = {
        {0, a, What::Open, ""},         {0, b, What::Open, ""},         {0, a, What::Play, "walk"}, {1, a, What::CutOff, "walk"},
        {1, a, What::Play, "beep"},     {2, a, What::Stop, ""},         {2, b, What::Volume, ""},   {2, b, What::Mute, ""},
        {2, b, What::Play, "mainMenu"}, {3, b, What::Stop, "mainMenu"},
    };
    // Must hold before the loop, which indexes the entries by the wanted list's size.
    ASSERT_EQ(mixer.entries().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const auto& e = mixer.entries()[i];
        EXPECT_EQ(e.time, want[i].time) << i;
        EXPECT_EQ(e.channel, want[i].channel) << i;
        EXPECT_EQ(e.what, want[i].what) << i;
        EXPECT_EQ(e.clip, want[i].clip) << i;
    }
    EXPECT_EQ(mixer.entries()[6].volume, 0.5f);
    EXPECT_TRUE(mixer.entries()[7].muted);
    EXPECT_TRUE(mixer.muted(b));
    EXPECT_EQ(mixer.volume(b), 0.5f);
    EXPECT_EQ(mixer.started(), (std::vector<std::string>{"walk", "beep", "mainMenu"}));
    EXPECT_EQ(mixer.started(b), (std::vector<std::string>{"mainMenu"}));
}

TEST(RecordingMixerBoundTest, ALongRunKeepsTheNewestRecordAndTheChannelsState) {
    double t = 0;
    // With a limit of 4 the record may grow to twice that, 8 entries, but must not fall below 4
    // once that many were made.
    RecordingMixer mixer{[&t] { return t; }, 4};
    int ch = mixer.openChannel();
    mixer.play(ch, AudioClip{"walk"}, true);
    for (int i = 1; i <= 100; ++i) {
        t = i;
        mixer.setVolume(ch, float(i) / 100);
        ASSERT_LE(mixer.entries().size(), 8u) << "after " << i << " changes";
        // Opening and playing made two entries before the loop, so i + 2 exist after change i;
        // until there are four, none may be missing.
        ASSERT_GE(mixer.entries().size(), std::min<size_t>(4, size_t(i) + 2));
    }
    // One open, one play and 100 volume changes make 102.
    EXPECT_EQ(mixer.dropped() + mixer.entries().size(), 102u) << "every entry is either kept or counted as dropped";
    EXPECT_EQ(mixer.entries().back().time, 100);
    EXPECT_EQ(mixer.entries().back().volume, 1.0f);
    for (size_t i = 1; i < mixer.entries().size(); ++i)
        EXPECT_EQ(mixer.entries()[i].time, mixer.entries()[i - 1].time + 1) << "the kept part is the newest, in order";
    EXPECT_EQ(mixer.playing(ch), "walk") << "dropping the record leaves what plays alone";
    EXPECT_EQ(mixer.volume(ch), 1.0f);
}

TEST(RecordingMixerSceneTest, AudioSourcesRecordOnSceneTimeThatRunsOnWhilePaused) {
    auto mixer = std::make_shared<RecordingMixer>();
    engine::setMixer(mixer);
    {
        // The inner block destroys the scene, and the source with it, while the mixer lives on, so
        // its last entry can still be read afterwards.
        engine::Scene scene;
        auto* src = scene.createObject("Sound")->addComponent<engine::AudioSource>();
        scene.clock().setTimeScale(0);  // paused: sound keeps real time
        // 30 steps of 1/60 s make the 0.5 s expected below, though the scene's own time scale is
        // zero.
        for (int i = 0; i < 30; ++i) scene.step(1 / 60.f);
        src->clip = AudioClip{"beep"};
        src->play();
        ASSERT_FALSE(mixer->entries().empty());
        EXPECT_EQ(mixer->entries().back().what, What::Play);
        EXPECT_NEAR(mixer->entries().back().time, 0.5, 1e-6);
        EXPECT_TRUE(src->isPlaying());
        // Five more seconds, still paused, for the beep to run out.
        for (int i = 0; i < 300; ++i) scene.step(1 / 60.f);
        EXPECT_FALSE(src->isPlaying()) << "the beep ended by itself";
    }
    EXPECT_EQ(mixer->entries().back().what, What::Close) << "a destroyed source closes its channel";
    engine::setMixer(nullptr);
}

}  // namespace

// The shipped clips, checked without ears: each one exists, is a WAV the mixer
// can load, is loud enough without clipping, and neither clicks at its edges
// nor at the seam where a loop starts over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/WavInfo.h"

namespace {

namespace fs = std::filesystem;

// Sets the phase step for the synthetic tones and the shape of their fade-in and fade-out further
// down.
constexpr double kPi = 3.14159265358979323846;

// Samples form one flat run with no channel stride, so every check can treat neighbours in x as
// neighbours in time, and the length is simply the sample count divided by the rate.
struct Clip {
    int rate = 0;
    std::vector<double> x;  // samples in [-1, 1)

    double seconds() const { return rate > 0 ? static_cast<double>(x.size()) / rate : 0.0; }
};

// The engine's reader, as the game and the synthesiser read the clips.
std::optional<Clip> parseWav(const std::vector<uint8_t>& b, std::string& error) {
    // On failure the decoder's message is left in error, and the tests print it beside the clip's
    // name or the failed assertion.
    auto pcm = engine::decodeWav(b, error);
    if (!pcm) return std::nullopt;
    Clip clip;
    clip.rate = pcm->sampleRate;
    clip.x.reserve(pcm->samples.size());
    // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to about 0.99997, which is why the
    // range is open at the top.
    for (int16_t s : pcm->samples) clip.x.push_back(s / 32768.0);
    return clip;
}

fs::path audioDir() { return fs::path(TR_SOURCE_DIR) / "content" / "audio"; }

std::optional<Clip> loadClip(const std::string& name, std::string& error) {
    std::ifstream in(audioDir() / (name + ".wav"), std::ios::binary);
    if (!in) {
        error = "missing";
        return std::nullopt;
    }
    // The braces matter: with round brackets the same two iterator expressions would be parsed as
    // a function declaration instead of a vector.
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseWav(bytes, error);
}

// The floor keeps silence finite: a level of 0 becomes -240 dB instead of minus infinity, so
// levels can still be subtracted and compared.
double db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// The caller must keep from + count within the clip, since nothing here bounds the index. A count
// of zero gives 0 instead of dividing by zero.
double rms(const std::vector<double>& x, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) sum += x[i] * x[i];
    return count ? std::sqrt(sum / count) : 0.0;
}

// Takes its own copy because the selection below reorders the values. The index is clamped to the
// last element, so for short input a high percentile is the maximum itself: 50 values at 0.99 give
// 49.5, cut to 49, the largest.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * v.size()));
    // Selection puts the k-th smallest value in place without sorting the rest, which is enough
    // because one element is read.
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[k];
}

// ------------------------------------------------------------------ checks
// Each returns what is wrong, or nothing.

std::string checkLevel(const Clip& c) {
    // The accepted peak lies between about 0.251 (-12 dBFS) and 0.944 (-0.5 dBFS) of full scale. A
    // silent or empty clip has peak 0, which reads as -240 dB and is reported as too quiet.
    double peak = 0.0;
    for (double v : c.x) peak = std::max(peak, std::abs(v));
    if (db(peak) > -0.5) return "peak " + std::to_string(db(peak)) + " dBFS: clipping or too close to full scale";
    if (db(peak) < -12.0) return "peak " + std::to_string(db(peak)) + " dBFS: too quiet";
    return {};
}

std::string checkDc(const Clip& c) {
    double sum = 0.0;
    for (double v : c.x) sum += v;
    // The mean of a balanced wave is near zero, so a mean beyond 1 % of full scale in either
    // direction shows a constant shift. An empty clip counts as having none.
    const double mean = c.x.empty() ? 0.0 : sum / c.x.size();
    if (std::abs(mean) > 0.01) return "DC offset " + std::to_string(mean);
    return {};
}

// The mixer starts and stops an effect from silence: a loud first or last sample is a click.
std::string checkQuietEdges(const Clip& c) {
    // Looks at up to four samples from each end, about 0.2 ms at 22050 Hz. The cap keeps the
    // backward index in range for tiny clips; an empty clip passes here and is caught by the
    // length check.
    const size_t n = std::min<size_t>(4, c.x.size());
    double head = 0.0, tail = 0.0;
    for (size_t i = 0; i < n; ++i) {
        head = std::max(head, std::abs(c.x[i]));
        tail = std::max(tail, std::abs(c.x[c.x.size() - 1 - i]));
    }
    if (head > 0.01) return "starts at " + std::to_string(head) + " of full scale (a click)";
    if (tail > 0.01) return "ends at " + std::to_string(tail) + " of full scale (a click)";
    return {};
}

// Played over and over, the last sample is followed by the first: that step, and
// the change of slope across it, must look like any other in the clip.
std::string checkSeam(const Clip& c) {
    const auto& x = c.x;
    const size_t n = x.size();
    // Guarantees the neighbours read on both sides of the seam and leaves a few steps to take a
    // percentile from.
    if (n < 8) return "too short to loop";
    std::vector<double> step, bend;
    // Starts at 1 and stops one short so that both neighbours exist for the bend, the second
    // difference of three consecutive samples.
    for (size_t i = 1; i + 1 < n; ++i) {
        step.push_back(std::abs(x[i + 1] - x[i]));
        bend.push_back(std::abs(x[i + 1] - 2 * x[i] + x[i - 1]));
    }
    // No larger than all but the largest 1 % of the clip's own steps.
    const double stepLimit = percentile(step, 0.99) + 1e-4;
    // The added 1e-4, roughly three 16-bit units, keeps the limit above zero, so a clip that is
    // mostly flat is not failed for rounding noise.
    const double bendLimit = percentile(bend, 0.99) + 1e-4;
    const double seamStep = std::abs(x[0] - x[n - 1]);
    // Two triples straddle the seam, one centred on the last sample and one on the first, and the
    // worse counts. A 441 Hz tone at level 0.7 that ends half a cycle over steps by a normal
    // 0.088, yet bends by about 0.176 where some 0.011 is typical.
    const double seamBend = std::max(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), std::abs(x[1] - 2 * x[0] + x[n - 1]));
    if (seamStep > stepLimit)
        return "jumps by " + std::to_string(seamStep) + " at the seam (typical steps up to " + std::to_string(stepLimit) + ")";
    if (seamBend > bendLimit)
        return "changes slope by " + std::to_string(seamBend) + " at the seam (typical up to " + std::to_string(bendLimit) + ")";
    return {};
}

// A loop that fades out or falls silent at its end dips every time round.
std::string checkEndsMatch(const Clip& c) {
    // A 50 ms window, 1102 samples at 22050 Hz. Requiring two of them keeps the head and tail
    // windows from overlapping.
    const size_t w = static_cast<size_t>(0.05 * c.rate);
    if (c.x.size() < 2 * w) return "shorter than 100 ms";
    const double head = rms(c.x, 0, w), tail = rms(c.x, c.x.size() - w, w);
    const double diff = db(head) - db(tail);
    // The sign is dropped, so a loop that swells from near silence fails as well as one that
    // fades. 9 dB is a ratio of about 2.8 in amplitude.
    if (std::abs(diff) > 9.0)
        return "first and last 50 ms differ by " + std::to_string(diff) + " dB (" + std::to_string(db(head)) + " against " +
               std::to_string(db(tail)) + " dBFS)";
    return {};
}

// Both bounds are inclusive. An empty clip, or one with rate 0, lasts 0 seconds and so falls below
// any positive minimum.
std::string checkLength(const Clip& c, double minSeconds, double maxSeconds) {
    if (c.seconds() < minSeconds || c.seconds() > maxSeconds)
        return "lasts " + std::to_string(c.seconds()) + " s, expected " + std::to_string(minSeconds) + " to " +
               std::to_string(maxSeconds) + " s";
    return {};
}

// ------------------------------------------------------------------ the clips

enum class Kind {
    Effect,      // played once, from and to silence
    LoopEffect,  // repeated on the loop channel: quiet edges and a clean seam
    Music,       // a music loop: a clean seam, no dip at the end
};

// The name doubles as the file name without its extension and as the test's name suffix. The lower
// length bound is not stored here because it follows from the kind.
struct ClipRule {
    const char* name;
    Kind kind;
    double maxSeconds;
};

// Each row becomes one test. Names must be unique and made of letters, digits or underscores,
// because the test framework accepts no others as a suffix. A clip added to the folder is not
// checked until it has a row here.
const ClipRule kClips[] = {
    {"activityCheck", Kind::Effect, 1.0}, {"activity", Kind::Effect, 1.5},         {"angry", Kind::Effect, 1.5},
    {"beep", Kind::Effect, 0.5},          {"bellRing", Kind::Effect, 2.0},         {"buttonclick", Kind::Effect, 0.3},
    {"candy", Kind::Effect, 1.5},         {"cardSwipe", Kind::Effect, 1.0},        {"cashDrag", Kind::Effect, 1.0},
    {"cashDragTwo", Kind::Effect, 1.0},   {"cashRegisterOpen", Kind::Effect, 2.0}, {"clockTick", Kind::LoopEffect, 2.0},
    {"gameplayOne", Kind::Music, 20.0},   {"gameplayTwo", Kind::Music, 20.0},      {"happy", Kind::Effect, 1.5},
    {"keyboardPress", Kind::Effect, 0.3}, {"keypadPress", Kind::Effect, 0.4},      {"levelComplete", Kind::Effect, 3.5},
    {"levelFail", Kind::Effect, 3.5},     {"levelUnlock", Kind::Effect, 1.5},      {"mainMenu", Kind::Music, 20.0},
    {"poof", Kind::Effect, 1.0},          {"printReceipt", Kind::Effect, 2.0},     {"shimmer", Kind::Effect, 1.5},
    {"sparkles", Kind::Effect, 1.5},      {"uiMove", Kind::Effect, 0.5},           {"uiPop", Kind::Effect, 0.5},
    {"walk", Kind::LoopEffect, 2.0},      {"walletOpen", Kind::Effect, 1.0},       {"wrongInput", Kind::Effect, 1.0},
};

// Gathers every problem instead of stopping at the first, so one run tells the whole state of a
// clip.
std::vector<std::string> problemsOf(const Clip& c, const ClipRule& rule) {
    std::vector<std::string> found;
    auto note = [&](std::string problem) {
        if (!problem.empty()) found.push_back(std::move(problem));
    };
    if (c.rate != 22050 && c.rate != 44100) note("sample rate " + std::to_string(c.rate));
    const double minSeconds = rule.kind == Kind::Music ? 8.0 : rule.kind == Kind::LoopEffect ? 0.25 : 0.03;
    note(checkLength(c, minSeconds, rule.maxSeconds));
    note(checkLevel(c));
    note(checkDc(c));
    // Music is excused from quiet edges because it may start and end at full level, provided the
    // two ends join. A LoopEffect must pass both this and the seam check.
    if (rule.kind != Kind::Music) note(checkQuietEdges(c));
    if (rule.kind != Kind::Effect) note(checkSeam(c));
    if (rule.kind == Kind::Music) note(checkEndsMatch(c));
    return found;
}

// The framework finds this by its name and argument type, and would otherwise print a failing
// parameter as raw bytes.
void PrintTo(const ClipRule& rule, std::ostream* os) { *os << rule.name; }

class AudioClips : public ::testing::TestWithParam<ClipRule> {};

TEST_P(AudioClips, IsAValidCleanClip) {
    const ClipRule& rule = GetParam();
    std::string error;
    const auto clip = loadClip(rule.name, error);
    // Has to stop the test here, since the next line dereferences the clip. The problems found
    // afterwards are added as separate failures.
    ASSERT_TRUE(clip) << rule.name << ".wav: " << error;
    for (const std::string& p : problemsOf(*clip, rule)) ADD_FAILURE() << rule.name << ".wav: " << p;
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioClips, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<ClipRule>& info) { return std::string(info.param.name); });

TEST(AudioClipSet, StaysWithinTheDownloadBudget) {
    // Sums the .wav files directly inside the folder, listed in kClips or not; subfolders are not
    // entered. The limit is 6 MiB, 6291456 bytes.
    uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(audioDir()))
        if (entry.path().extension() == ".wav") total += entry.file_size();
    EXPECT_LT(total, 6u * 1024 * 1024) << "content/audio holds " << total << " bytes of clips";
}

// ------------------------------------------------------------------ the checks themselves

Clip tone(double hz, double seconds, double level, int rate = 22050) {
    Clip c;
    c.rate = rate;
    // The count excludes the end point. At 441 Hz and 22050 Hz a cycle is 50 samples, so after one
    // second the next sample would equal the first, which is what makes the tone loop.
    const size_t n = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < n; ++i) c.x.push_back(level * std::sin(2 * kPi * hz * i / rate));
    return c;
}

Clip faded(Clip c, double seconds) {
    const size_t n = static_cast<size_t>(seconds * c.rate);
    for (size_t i = 0; i < n && i < c.x.size(); ++i) {
        // A raised cosine that rises from 0 at the outermost sample towards 1, applied to both
        // ends at once. 5 ms at 22050 Hz covers 110 samples; in a clip shorter than two fades the
        // gains would multiply.
        const double g = 0.5 - 0.5 * std::cos(kPi * i / n);
        c.x[i] *= g;
        c.x[c.x.size() - 1 - i] *= g;
    }
    return c;
}

// Rebuilds each sample from its value and its index, so a case can bend a good clip into a faulty
// one in a single expression.
Clip map(Clip c, const std::function<double(double, size_t)>& f) {
    for (size_t i = 0; i < c.x.size(); ++i) c.x[i] = f(c.x[i], i);
    return c;
}

TEST(AudioChecks, TellFaultyClipsFromGoodOnes) {
    const Clip loop = tone(441.0, 1.0, 0.7);  // exactly 441 cycles: a seamless loop
    const Clip effect = faded(tone(660.0, 0.4, 0.7), 0.005);
    struct Case {
        const char* what;
        Clip clip;
        std::function<std::string(const Clip&)> check;
        bool faulty;
    };
    // The faults are sized to cross the limits clearly. The fade-out leaves its last 50 ms about
    // 10 dB below the start, against 9 allowed; tripling a 0.7 tone pins it at full scale; the
    // shifted tone has a mean of 0.03, against 0.01.
    const Case cases[] = {
        {"a whole number of cycles loops cleanly", loop, checkSeam, false},
        {"a quarter cycle over jumps at the seam", tone(441.25, 1.0, 0.7), checkSeam, true},
        {"half a cycle over meets in value but turns sharply", tone(441.5, 1.0, 0.7), checkSeam, true},
        {"a loop that fades out dips at the seam",
         map(loop, [](double v, size_t i) { return i < 20000 ? v : v * (22050 - i) / 2050.0; }), checkEndsMatch, true},
        {"a steady loop has matching ends", loop, checkEndsMatch, false},
        {"a faded effect has quiet edges", effect, checkQuietEdges, false},
        {"an effect cut off mid-tone clicks at its end",
         map(effect, [&](double v, size_t i) { return i + 1 == effect.x.size() ? 0.5 : v; }), checkQuietEdges, true},
        {"a tone that starts at its crest clicks at its start",
         map(effect, [](double, size_t i) { return 0.7 * std::cos(2 * kPi * 660.0 * i / 22050); }), checkQuietEdges, true},
        {"a peak of -3 dBFS is fine", loop, checkLevel, false},
        {"a tone driven into clipping is caught",
         map(loop, [](double v, size_t) { return std::clamp(v * 3.0, -1.0, 32767.0 / 32768.0); }), checkLevel, true},
        {"a peak of -20 dBFS is too quiet", tone(441.0, 1.0, 0.1), checkLevel, true},
        {"a 3 % DC offset is caught", map(loop, [](double v, size_t) { return v * 0.9 + 0.03; }), checkDc, true},
        {"a balanced tone has no DC", loop, checkDc, false},
    };
    // A check reports a fault by returning text, so non-empty must equal faulty. This also fails
    // when a good clip is wrongly accused.
    for (const Case& c : cases) EXPECT_EQ(!c.check(c.clip).empty(), c.faulty) << c.what << ": " << c.check(c.clip);
}

TEST(AudioWavReader, RejectsBrokenFiles) {
    // Builds a 44-byte WAV header and no samples, so dataBytes is what the file claims, not what
    // it holds.
    auto header = [](uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
        std::vector<uint8_t> b;
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        // WAV numbers are little-endian, so the low byte goes first. The wide parameter lets
        // products such as the frame size pass without a cast.
        auto u16 = [&](uint32_t v) {
            b.push_back(v & 0xff);
            b.push_back((v >> 8) & 0xff);
        };
        auto u32 = [&](uint32_t v) {
            u16(v & 0xffff);
            u16(v >> 16);
        };
        tag("RIFF");
        // The RIFF size counts what follows its own 8 bytes: the remaining 36 of the header plus
        // the data.
        u32(36 + dataBytes);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(format);
        u16(channels);
        u32(22050);
        u32(22050 * channels * bits / 8);
        u16(channels * bits / 8);
        u16(bits);
        tag("data");
        u32(dataBytes);
        return b;
    };
    std::vector<uint8_t> good = header(1, 1, 16, 4);
    // Two little-endian samples, 1 and -1. The second shows that the sign survives decoding.
    good.insert(good.end(), {0x01, 0x00, 0xff, 0xff});
    std::string error;
    const auto clip = parseWav(good, error);
    ASSERT_TRUE(clip) << error;
    ASSERT_EQ(clip->x.size(), 2u);
    EXPECT_DOUBLE_EQ(clip->x[1], -1.0 / 32768.0);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The stereo, 8-bit and float headers declare zero data bytes, so their sizes agree with the
    // file and the format is what sets them apart. The long one promises 1000 bytes with none
    // following.
    const Case bad[] = {
        {"empty", {}},
        {"stereo", header(1, 2, 16, 0)},
        {"8-bit", header(1, 1, 8, 0)},
        {"float", header(3, 1, 32, 0)},
        {"data longer than the file", header(1, 1, 16, 1000)},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}},
    };
    for (const Case& c : bad) EXPECT_FALSE(parseWav(c.bytes, error)) << c.what;
}

}  // namespace

/*
 * Turns the JSON text of a sound recipe into 16-bit samples. Reading comes first: Node walks the
 * JSON and refuses unknown keys, wrong types and values out of range, and RecipeReader turns
 * layers and tracks into one flat list of notes timed in seconds, which share immutable
 * instruments. Rendering then works on that Recipe alone: notes are synthesised one by one and
 * added into a dry and an echo-send buffer, and the sum passes through echo, master filters, DC
 * blocker, fades and peak scaling in that order. Noise comes from the recipe's seed, so it is
 * repeatable. Recipe errors leave with the recipe's name in front.
 */
#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace synth {

namespace {

using nlohmann::json;

constexpr double kPi = 3.14159265358979323846;
// Limits single times, note lengths and the finished clip alike, which bounds the buffers: at the
// highest rate of 48000 Hz a clip holds at most 1440000 samples.
constexpr double kMaxSeconds = 30.0;  // no clip of the game is longer; guards runaway recipes
constexpr int kLoopPasses = 4;        // fewest passes of the master chain round a loop
// Corner of the low-pass that render subtracts to remove a constant offset; pitches well above it
// pass nearly unchanged.
constexpr double kDcBlockHz = 15.0;

// ---------------------------------------------------------------- reading

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    // Throws instead of returning, so a reader may end in this call where a value would be due. An
    // empty path stands for the root of the recipe.
    throw RecipeError((path.empty() ? std::string("top level") : path) + ": " + what);
}

std::string typeName(const json& j) { return j.type_name(); }

// A JSON value with the key path that led to it, so every complaint says where.
struct Node {
    // A reference, not a copy: the JSON has to outlive the Node. The patched JSON of a layer is
    // therefore read into an Instrument before it goes out of scope.
    const json& j;
    std::string path;

    std::string childPath(const std::string& key) const { return path.empty() ? key : path + "." + key; }
    // False for anything that is not an object, so a value of the wrong type looks like an object
    // without keys; requireObject or allowOnly is what reports it.
    bool has(const std::string& key) const { return j.is_object() && j.contains(key); }
    // The key must exist. For a missing one the JSON library throws its own exception, which lacks
    // this path, so callers test has() first.
    Node at(const std::string& key) const { return Node{j.at(key), childPath(key)}; }
    Node item(size_t i) const { return Node{j.at(i), path + "[" + std::to_string(i) + "]"}; }

    void requireObject() const {
        if (!j.is_object()) fail(path, "expected an object, found " + typeName(j));
    }
    // Refusing unknown keys turns a misspelt one into an error; num() and its siblings would
    // otherwise quietly use their fallback.
    void allowOnly(const std::set<std::string>& keys) const {
        requireObject();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key())) fail(childPath(it.key()), "unknown key");
    }
    double asNumber(double lo, double hi) const {
        if (!j.is_number()) fail(path, "expected a number, found " + typeName(j));
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) {
            std::ostringstream s;
            s << "value " << v << " is outside " << lo << " to " << hi;
            fail(path, s.str());
        }
        return v;
    }
    // The fallback skips the range check, so the caller has to pass a usable one.
    double num(const std::string& key, double fallback, double lo, double hi) const {
        return has(key) ? at(key).asNumber(lo, hi) : fallback;
    }
    int integer(const std::string& key, int fallback, int lo, int hi) const {
        if (!has(key)) return fallback;
        Node n = at(key);
        // Looks at the JSON type and not the value: 3 passes, 3.0 is refused. The range check then
        // runs before the cast, so the cast cannot overflow.
        if (!n.j.is_number_integer()) fail(n.path, "expected a whole number, found " + typeName(n.j));
        return static_cast<int>(n.asNumber(lo, hi));
    }
    bool flag(const std::string& key, bool fallback) const {
        if (!has(key)) return fallback;
        Node n = at(key);
        if (!n.j.is_boolean()) fail(n.path, "expected true or false, found " + typeName(n.j));
        return n.j.get<bool>();
    }
    std::string text(const std::string& key) const {
        Node n = at(key);
        if (!n.j.is_string()) fail(n.path, "expected a text, found " + typeName(n.j));
        return n.j.get<std::string>();
    }
};

// ---------------------------------------------------------------- pitches

// "C4", "F#3", "Bb5" -> Hz (A4 = 440). Nothing when the text is not a note name.
std::optional<double> noteHz(const std::string& name, double transpose) {
    // Semitones above C within the octave. A is 9 and C is 0 because the octave number changes at
    // C, not at A.
    static const int kClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2) return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semis = kClass[letter - 'A'];
    size_t i = 1;
    // The accidental moves the count without wrapping, and the sum below absorbs it: B#3 gives 12
    // * 4 + 12 = 60, the same as C4, and Cb4 gives 59, which is B3.
    if (name[i] == '#') {
        ++semis;
        ++i;
    } else if (name[i] == 'b') {
        --semis;
        ++i;
    }
    if (i >= name.size()) return std::nullopt;
    size_t used = 0;
    int octave = 0;
    try {
        octave = std::stoi(name.substr(i), &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (i + used != name.size() || octave < -1 || octave > 9) return std::nullopt;
    // MIDI numbering, where A4 is 69: 12 * 5 + 9 = 69, so the power is 2^0 and the result 440 Hz.
    // C4 gives 60 and about 261.6 Hz. The transpose is in semitones and need not be whole.
    const double midi = 12.0 * (octave + 1) + semis + transpose;
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double pitchOf(const Node& n, double transpose) {
    if (n.j.is_number()) return n.asNumber(1.0, 20000.0) * std::pow(2.0, transpose / 12.0);
    if (n.j.is_string()) {
        if (auto hz = noteHz(n.j.get<std::string>(), transpose)) return *hz;
        fail(n.path, "'" + n.j.get<std::string>() + "' is not a note name (like C4, F#3, Bb5) or a frequency");
    }
    fail(n.path, "expected a note name or a frequency, found " + typeName(n.j));
}

// ---------------------------------------------------------------- instruments

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times are in seconds; s is the level from 0 to 1 that is held between decay and release. An
// instrument without "env" keeps these defaults: a quick attack, full level and a 50 ms release.
struct Env {
    double a = 0.005, d = 0.0, s = 1.0, r = 0.05;
};

struct Mod {
    double ratio = 1.0, index = 0.0, decay = 0.0;  // phase modulation of a sine; decay 0 = constant
};

struct Osc {
    Wave wave = Wave::Sine;
    double ratio = 1.0;  // of the note's frequency, with semitones and cents folded in
    double gain = 1.0, duty = 0.5, phase = 0.0;
    double rate = 0.0;  // noise only: sample-and-hold rate in Hz, 0 = white
    std::optional<Env> env;
    Mod mod;
};

// A one-pole filter, so its slope is gentle. Equal hz and toHz mean no sweep, and time is then not
// used.
struct Filter {
    bool high = false;
    double hz = 1000.0, toHz = 1000.0, time = 0.0;  // an exponential sweep from hz to toHz
};

struct Lfo {
    double rate = 0.0, depth = 0.0, delay = 0.0;
};

// Constant once read: notes hold it through a shared pointer to const, so one instrument can serve
// many notes, and state that changes while a note sounds has to live in renderNote.
struct Instrument {
    std::vector<Osc> osc;
    Env env;
    std::vector<Filter> filters;
    std::vector<std::pair<double, double>> bend;  // (seconds, semitones), linear between points
    Lfo vibrato;                                  // depth in cents
    Lfo tremolo;                                  // depth 0..1
    double gain = 1.0;
    double send = 0.0;  // to the echo
    // Comes from "note". Layers and the x of a track play it; it may stay empty when the notes
    // bring their own pitch.
    std::optional<double> pitch;
};

// Noise alone has no pitch: it needs no "note".
bool pitched(const Instrument& in) {
    return std::any_of(in.osc.begin(), in.osc.end(), [](const Osc& o) { return o.wave != Wave::Noise; });
}
// Given to notes whose instrument is pure noise without a "note". The noise wave does not use the
// frequency, so the number is not heard; it only keeps the arithmetic defined.
constexpr double kUnpitchedHz = 1000.0;

// The keys readInstrument understands, plus "about", which is accepted and not read. A new
// instrument key must be added here too, or named instruments, layers and inline track instruments
// all refuse it.
const std::set<std::string> kInstrumentKeys = {"osc",  "wave",  "duty",    "rate",    "mod",  "phase", "env",  "filters",
                                               "bend", "slide", "vibrato", "tremolo", "gain", "note",  "send", "about"};

Env readEnv(const Node& n) {
    n.allowOnly({"a", "d", "s", "r"});
    Env e;
    e.a = n.num("a", e.a, 0.0, 10.0);
    e.d = n.num("d", e.d, 0.0, 10.0);
    e.s = n.num("s", e.s, 0.0, 1.0);
    e.r = n.num("r", e.r, 0.0, 10.0);
    // Instant edges would click inside a clip.
    e.a = std::max(e.a, 0.0005);
    // This floor also keeps envLevel from dividing by zero at the moment of release.
    e.r = std::max(e.r, 0.002);
    return e;
}

Wave readWave(const Node& n) {
    if (!n.j.is_string()) fail(n.path, "expected a wave name, found " + typeName(n.j));
    const std::string w = n.j.get<std::string>();
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "triangle") return Wave::Triangle;
    if (w == "saw") return Wave::Saw;
    if (w == "noise") return Wave::Noise;
    fail(n.path, "unknown wave '" + w + "' (sine, square, triangle, saw, noise)");
}

// Fields shared by an oscillator and the one-oscillator shorthand of an instrument.
void readWaveFields(const Node& n, Osc& o) {
    o.wave = readWave(n.at("wave"));
    o.duty = n.num("duty", o.duty, 0.01, 0.99);
    o.rate = n.num("rate", o.rate, 0.0, 48000.0);
    o.phase = n.num("phase", o.phase, 0.0, 1.0);
    if (n.has("mod")) {
        Node m = n.at("mod");
        m.allowOnly({"ratio", "index", "decay"});
        // Only the sine branch of renderNote reads mod, so on another wave it would do nothing.
        // The test needs o.wave, which is why the wave is read first.
        if (o.wave != Wave::Sine) fail(m.path, "only a sine takes a modulator");
        o.mod.ratio = m.num("ratio", 1.0, 0.01, 32.0);
        o.mod.index = m.num("index", 0.0, 0.0, 50.0);
        o.mod.decay = m.num("decay", 0.0, 0.0, 30.0);
    }
}

Osc readOsc(const Node& n) {
    n.allowOnly({"wave", "ratio", "semitones", "cents", "gain", "duty", "phase", "rate", "env", "mod"});
    if (!n.has("wave")) fail(n.path, "an oscillator needs a wave");
    Osc o;
    readWaveFields(n, o);
    // The three factors multiply: ratio 2 with semitones 12 and no cents gives 2 * 2 = 4, two
    // octaves above the note.
    o.ratio = n.num("ratio", 1.0, 0.001, 64.0) * std::pow(2.0, n.num("semitones", 0.0, -96.0, 96.0) / 12.0) *
              std::pow(2.0, n.num("cents", 0.0, -1200.0, 1200.0) / 1200.0);
    o.gain = n.num("gain", 1.0, 0.0, 10.0);
    if (n.has("env")) o.env = readEnv(n.at("env"));
    return o;
}

Filter readFilter(const Node& n) {
    n.allowOnly({"lowpass", "highpass", "to", "time"});
    Filter f;
    const bool lp = n.has("lowpass"), hp = n.has("highpass");
    // The two flags are equal when both or neither are given, and both cases are refused.
    if (lp == hp) fail(n.path, "a filter is either {\"lowpass\": Hz} or {\"highpass\": Hz}");
    f.high = hp;
    f.hz = n.at(hp ? "highpass" : "lowpass").asNumber(1.0, 24000.0);
    f.toHz = n.num("to", f.hz, 1.0, 24000.0);
    f.time = n.num("time", 0.0, 0.0, kMaxSeconds);
    if (n.has("to") && !n.has("time")) fail(n.path, "a sweep (\"to\") needs a \"time\"");
    return f;
}

// maxDepth carries the unit of the use: 1200 cents for vibrato, 1 for tremolo. Depth defaults to
// 0, so an LFO given only a rate does nothing.
Lfo readLfo(const Node& n, double maxDepth) {
    n.allowOnly({"rate", "depth", "delay"});
    Lfo l;
    l.rate = n.num("rate", 5.0, 0.0, 200.0);
    l.depth = n.num("depth", 0.0, 0.0, maxDepth);
    l.delay = n.num("delay", 0.0, 0.0, kMaxSeconds);
    return l;
}

// Does not look for unknown keys itself. Callers either run allowOnly(kInstrumentKeys) first or,
// as readLayers does, filter the keys while building the JSON.
Instrument readInstrument(const Node& n) {
    Instrument in;
    if (n.has("osc") && n.has("wave")) fail(n.path, "give either \"osc\" (a list) or \"wave\" (one oscillator), not both");
    if (n.has("osc")) {
        // These describe a single oscillator. Beside "osc" they would not be read, so they are
        // refused rather than ignored.
        for (const char* k : {"duty", "rate", "mod", "phase"})
            if (n.has(k)) fail(n.childPath(k), "belongs inside an oscillator of \"osc\"");
        Node list = n.at("osc");
        if (!list.j.is_array() || list.j.empty()) fail(list.path, "expected a list of oscillators");
        for (size_t i = 0; i < list.j.size(); ++i) in.osc.push_back(readOsc(list.item(i)));
    } else if (n.has("wave")) {
        Osc o;
        readWaveFields(n, o);
        in.osc.push_back(o);
    } else {
        fail(n.path, "an instrument needs \"wave\" or \"osc\"");
    }
    if (n.has("env")) in.env = readEnv(n.at("env"));
    if (n.has("filters")) {
        Node list = n.at("filters");
        if (!list.j.is_array()) fail(list.path, "expected a list of filters");
        for (size_t i = 0; i < list.j.size(); ++i) in.filters.push_back(readFilter(list.item(i)));
    }
    if (n.has("bend") && n.has("slide")) fail(n.path, "give either \"bend\" or \"slide\", not both");
    if (n.has("slide")) {
        Node s = n.at("slide");
        s.allowOnly({"semitones", "time", "delay"});
        const double delay = s.num("delay", 0.0, 0.0, kMaxSeconds);
        // A slide becomes a bend of three points: flat until the delay, then a straight line in
        // semitones. Delay 0.2, time 0.1 and semitones 12 give (0, 0), (0.2, 0) and (0.3, 12), and
        // the pitch stays an octave up afterwards.
        in.bend = {
            {0.0, 0.0}, {delay, 0.0}, {delay + s.num("time", 0.1, 0.0005, kMaxSeconds), s.num("semitones", 0.0, -96.0, 96.0)}};
    }
    if (n.has("bend")) {
        Node list = n.at("bend");
        if (!list.j.is_array() || list.j.empty()) fail(list.path, "expected a list of [seconds, semitones]");
        double last = 0.0;
        for (size_t i = 0; i < list.j.size(); ++i) {
            Node p = list.item(i);
            if (!p.j.is_array() || p.j.size() != 2) fail(p.path, "expected [seconds, semitones]");
            const double t = p.item(0).asNumber(0.0, kMaxSeconds);
            // semitonesAt relies on this order. Equal times are allowed and make a sudden step.
            if (t < last) fail(p.path, "bend points must be in time order");
            last = t;
            in.bend.emplace_back(t, p.item(1).asNumber(-96.0, 96.0));
        }
    }
    if (n.has("vibrato")) in.vibrato = readLfo(n.at("vibrato"), 1200.0);
    if (n.has("tremolo")) in.tremolo = readLfo(n.at("tremolo"), 1.0);
    in.gain = n.num("gain", 1.0, 0.0, 10.0);
    in.send = n.num("send", 0.0, 0.0, 1.0);
    if (n.has("note")) in.pitch = pitchOf(n.at("note"), 0.0);
    return in;
}

// ---------------------------------------------------------------- notes

struct Note {
    // Keeps the instrument alive after the reader and its table of names are gone.
    std::shared_ptr<const Instrument> inst;
    double hz = 440.0;
    double start = 0.0;  // seconds
    double gate = 0.1;   // seconds held before the release
    double vel = 1.0;
};

// Exponential-looking fall from 1 to 0 over u in [0, 1] that lands exactly on 0.
double fall(double u) {
    // exp(-5u) alone would end at about 0.0067 and leave a small step. Subtracting that end and
    // rescaling gives 1 at u = 0, about 0.076 at 0.5 and 0 at 1.
    static const double kEnd = std::exp(-5.0);
    if (u >= 1.0) return 0.0;
    return (std::exp(-5.0 * u) - kEnd) / (1.0 - kEnd);
}

// Level before any release.
double envHeld(const Env& e, double t) {
    // The attack is a straight line, the decay follows fall() from 1 to the sustain level: with s
    // 0.5 the level halfway through the decay is 0.5 + 0.5 * 0.076, about 0.54.
    if (t < e.a) return t / e.a;
    const double td = t - e.a;
    // Without a decay the level goes straight from the attack's peak to s; returning here also
    // avoids the division by d.
    if (e.d <= 0.0) return e.s;
    return e.s + (1.0 - e.s) * fall(td / e.d);
}

// An envelope that sustains nothing is a one-shot: it always decays in full,
// however short the note is held (a struck bell, a footstep).
double effectiveGate(const Env& e, double gate) { return e.s <= 0.0 && e.d > 0.0 ? std::max(gate, e.a + e.d) : gate; }

// The release scales whatever level the note had at the gate, so letting go during the attack
// causes no jump: with an attack of 0.01 and a gate of 0.005 it falls from 0.5.
double envLevel(const Env& e, double t, double gate) {
    gate = effectiveGate(e, gate);
    if (t < gate) return envHeld(e, t);
    return envHeld(e, gate) * fall((t - gate) / e.r);
}

// How long a note sounds: to the end of its release, or of its decay when it sustains nothing.
double envLength(const Env& e, double gate) {
    // A one-shot has reached 0 at a + d, so a release after that would only add silent samples.
    if (e.s <= 0.0 && e.d > 0.0) return e.a + e.d;
    return gate + e.r;
}

// An oscillator's own envelope only shapes the note within this length.
double noteLength(const Note& n) { return std::min(envLength(n.inst->env, n.gate), kMaxSeconds); }

struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed) {
        // splitmix64 so that neighbouring seeds start far apart
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // The state must not be zero, because the shifts in next() turn zero into zero and the
        // noise would stand still. Setting the lowest bit rules that out.
        state = (z ^ (z >> 31)) | 1;
    }
    double next() {  // uniform in [-1, 1)
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        const uint64_t v = state * 0x2545F4914F6CDD1Dull;
        // The top 53 bits fit a double exactly, as 9007199254740992 is 2^53: 0 gives -1 and the
        // largest value gives just under 1.
        return static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }
};

// Band-limited step correction for the saw and square edges.
double blep(double t, double dt) {
    // t is the phase from 0 to 1 and dt the phase step per sample. Only samples within one step of
    // the edge are changed: just after it the result climbs from -1 to 0, just before it from 0
    // towards 1. Subtracted from a saw, it pulls both sides of the jump to the middle, which
    // reduces the aliasing of a hard step.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct OnePole {
    double y = 0.0;
    // Moves y the fraction a of the way to x: from 0, with a = 0.25 and a steady input of 1, it
    // returns 0.25 and then 0.4375.
    double lowpass(double x, double a) { return y += a * (x - y); }
};

double poleCoefficient(double hz, int sampleRate) {
    // Recipes may ask for up to 24000 Hz at any sample rate, so the corner is held just below half
    // the rate: at 22050 Hz the ceiling is 10804.5 Hz.
    hz = std::clamp(hz, 1.0, 0.49 * sampleRate);
    return 1.0 - std::exp(-2.0 * kPi * hz / sampleRate);
}

double semitonesAt(const std::vector<std::pair<double, double>>& bend, double t) {
    if (bend.empty()) return 0.0;
    // The first point's value also holds before it, and the last one's after it, so a bend need
    // not start at time 0.
    if (t <= bend.front().first) return bend.front().second;
    for (size_t i = 1; i < bend.size(); ++i) {
        if (t < bend[i].first) {
            const auto& [t0, s0] = bend[i - 1];
            const auto& [t1, s1] = bend[i];
            // Here t0 <= t < t1, because the earlier points have been passed, so the divisor is
            // above zero even when other points share a time.
            return s0 + (s1 - s0) * (t - t0) / (t1 - t0);
        }
    }
    return bend.back().second;
}

// One note, rendered from its own start.
std::vector<double> renderNote(const Note& note, int sampleRate, uint64_t seed) {
    const Instrument& in = *note.inst;
    // The length includes the release, or the full decay of a one-shot, so neighbouring notes may
    // overlap; render adds them up.
    const size_t count = static_cast<size_t>(std::ceil(noteLength(note) * sampleRate));
    std::vector<double> out(count, 0.0);
    // One generator serves all noise oscillators of the note in the order they are listed, so
    // adding or reordering them changes the noise each one gets.
    Rng rng(seed);

    struct OscState {
        // Both phases count turns from 0 to 1. hold counts towards the next noise value and held
        // is the value repeated until then.
        double phase, modPhase = 0.0, hold = 0.0, held = 0.0;
    };
    std::vector<OscState> osc;
    for (const Osc& o : in.osc) osc.push_back(OscState{o.phase});
    std::vector<OnePole> filters(in.filters.size());

    const double dtSec = 1.0 / sampleRate;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) * dtSec;
        double semis = semitonesAt(in.bend, t);
        if (in.vibrato.depth > 0.0 && t > in.vibrato.delay) {
            // Vibrato grows over 0.15 s after its delay and its sine starts at 0 there, so the
            // pitch does not jump. At full ramp a depth of 50 cents swings it half a semitone each
            // way.
            const double ramp = std::min(1.0, (t - in.vibrato.delay) / 0.15);
            semis += ramp * in.vibrato.depth / 100.0 * std::sin(2.0 * kPi * in.vibrato.rate * (t - in.vibrato.delay));
        }
        const double hz = note.hz * std::pow(2.0, semis / 12.0);

        double sum = 0.0;
        for (size_t k = 0; k < in.osc.size(); ++k) {
            const Osc& o = in.osc[k];
            OscState& s = osc[k];
            const double f = hz * o.ratio;
            // Capped below one half so that the two zones of blep, each dt wide, cannot overlap.
            // The phase itself advances by the uncapped step.
            const double dt = std::min(f * dtSec, 0.49);
            const double p = s.phase;
            double v = 0.0;
            switch (o.wave) {
                case Wave::Sine: {
                    double pm = 0.0;
                    if (o.mod.index > 0.0) {
                        // With a decay the tone starts rich and grows plainer: after decay seconds
                        // about 37 % of the index is left.
                        const double index = o.mod.decay > 0.0 ? o.mod.index * std::exp(-t / o.mod.decay) : o.mod.index;
                        pm = index * std::sin(2.0 * kPi * s.modPhase);
                        s.modPhase += f * o.mod.ratio * dtSec;
                        s.modPhase -= std::floor(s.modPhase);
                    }
                    v = std::sin(2.0 * kPi * p + pm);
                    break;
                }
                case Wave::Square: {
                    v = p < o.duty ? 1.0 : -1.0;
                    v += blep(p, dt);
                    // Shifts the phase so that it is 0 where the wave falls: with duty 0.25, p =
                    // 0.25 gives 1, which wraps to 0. The falling edge then takes the same
                    // correction as the rising one, with the opposite sign.
                    double q = p + 1.0 - o.duty;
                    q -= std::floor(q);
                    v -= blep(q, dt);
                    // With duty 0.25 the wave spends a quarter of its time at 1 and the rest at
                    // -1, a mean of -0.5, which is 2 * 0.25 - 1.
                    v -= 2.0 * o.duty - 1.0;  // a narrow pulse is not centred on zero
                    break;
                }
                case Wave::Triangle: {
                    // The quarter turn makes the triangle start at 0 and rise like the sine: p = 0
                    // gives 0, 0.25 gives 1 and 0.75 gives -1.
                    double q = p + 0.25;
                    q -= std::floor(q);
                    v = 1.0 - 4.0 * std::abs(q - 0.5);
                    break;
                }
                case Wave::Saw: v = 2.0 * p - 1.0 - blep(p, dt); break;
                case Wave::Noise:
                    if (o.rate <= 0.0) {
                        v = rng.next();
                    } else {
                        s.hold += o.rate * dtSec;
                        // The first sample draws at once, as held would otherwise stay 0 until the
                        // counter fills. With a rate of 11025 at 22050 samples per second hold
                        // grows by 0.5 a sample, so after the start a new value comes every second
                        // sample.
                        if (i == 0 || s.hold >= 1.0) {
                            s.hold -= std::floor(s.hold);
                            s.held = rng.next();
                        }
                        v = s.held;
                    }
                    break;
            }
            // The phase is accumulated and not computed from t, so a changing frequency bends the
            // wave without a jump. Removing the whole turns keeps it in the range the wave shapes
            // and blep expect.
            s.phase += f * dtSec;
            s.phase -= std::floor(s.phase);
            if (o.env) v *= envLevel(*o.env, t, note.gate);
            sum += v * o.gain;
        }

        for (size_t k = 0; k < in.filters.size(); ++k) {
            const Filter& fl = in.filters[k];
            double fc = fl.hz;
            // Equal times give equal ratios: a sweep from 4000 to 1000 Hz stands at 2000 Hz
            // halfway. Once time has passed, min holds it at toHz.
            if (fl.toHz != fl.hz) fc = fl.hz * std::pow(fl.toHz / fl.hz, std::min(1.0, t / fl.time));
            // The filters run in series in the listed order. A high-pass is what remains when the
            // low-passed signal is taken away.
            const double low = filters[k].lowpass(sum, poleCoefficient(fc, sampleRate));
            sum = fl.high ? sum - low : low;
        }

        double amp = envLevel(in.env, t, note.gate) * in.gain * note.vel;
        // Tremolo only lowers the level and starts from full level when its delay ends: depth 0.4
        // moves the gain between 1 and 0.6.
        if (in.tremolo.depth > 0.0 && t > in.tremolo.delay)
            amp *= 1.0 - in.tremolo.depth * (0.5 - 0.5 * std::cos(2.0 * kPi * in.tremolo.rate * (t - in.tremolo.delay)));
        out[i] = sum * amp;
    }
    return out;
}

// ---------------------------------------------------------------- the recipe

struct Echo {
    double seconds = 0.0, feedback = 0.0, lowpass = 4000.0, mix = 1.0;
};

struct Recipe {
    int sampleRate = 22050;
    uint64_t seed = 1;
    double peakDb = -3.0;
    bool loop = false;
    std::optional<double> length;  // seconds
    double tempo = 120.0;
    double swing = 0.0;
    double fadeIn = 0.004, fadeOut = 0.02;
    bool dcBlock = true;
    std::optional<Echo> echo;
    std::vector<Filter> master;
    std::vector<Note> notes;
};

// Keys that say when, how often and how loud a layer plays rather than how it sounds. readLayers
// keeps them out of the instrument's JSON; "inst" is here because it names the base to patch.
const std::set<std::string> kLayerOnlyKeys = {"inst", "at", "dur", "vel", "repeat", "every", "step", "decay"};

class RecipeReader {
public:
    explicit RecipeReader(const json& root) : root_{root, ""} {}

    // The order matters: tempo is read before anything counted in beats, and the named
    // instruments, tempo_ and swing_ are set before the layers and tracks that use them.
    Recipe read() {
        root_.allowOnly({"about", "sampleRate", "seed", "peak", "loop", "length", "beats", "tempo", "swing", "fadeIn", "fadeOut",
                         "dcBlock", "echo", "filters", "instruments", "layers", "tracks"});
        Recipe r;
        r.sampleRate = root_.integer("sampleRate", r.sampleRate, 8000, 48000);
        r.seed = static_cast<uint64_t>(root_.integer("seed", 1, 0, 1 << 30));
        r.peakDb = root_.num("peak", r.peakDb, -24.0, -0.1);
        r.loop = root_.flag("loop", false);
        r.tempo = root_.num("tempo", r.tempo, 20.0, 400.0);
        r.swing = root_.num("swing", 0.0, 0.0, 0.9);
        r.dcBlock = root_.flag("dcBlock", true);
        if (root_.has("length") && root_.has("beats")) fail("length", "give either \"length\" or \"beats\", not both");
        if (root_.has("length")) r.length = root_.num("length", 0.0, 0.01, kMaxSeconds);
        // 8 beats at a tempo of 120 are 8 * 60 / 120 = 4 s. The range here limits only the number
        // of beats, so the limit in seconds is checked after the conversion.
        if (root_.has("beats")) r.length = root_.num("beats", 0.0, 0.05, 1000.0) * 60.0 / r.tempo;
        if (r.length && *r.length > kMaxSeconds) fail("beats", "the clip would be longer than 30 s");
        if (r.loop) {
            if (!r.length) fail("loop", "a loop needs its \"length\" or \"beats\"");
            if (root_.has("fadeIn") || root_.has("fadeOut")) fail("loop", "a loop takes no fades: its end flows into its start");
            r.fadeIn = r.fadeOut = 0.0;
        } else {
            r.fadeIn = root_.num("fadeIn", r.fadeIn, 0.0, 5.0);
            r.fadeOut = root_.num("fadeOut", r.fadeOut, 0.0, 5.0);
        }
        if (root_.has("echo")) {
            Node e = root_.at("echo");
            e.allowOnly({"time", "beats", "feedback", "lowpass", "mix"});
            Echo echo;
            if (e.has("time") == e.has("beats")) fail(e.path, "give the delay as \"time\" (seconds) or \"beats\"");
            echo.seconds = e.has("time") ? e.num("time", 0.0, 0.01, 2.0) : e.num("beats", 0.0, 0.05, 8.0) * 60.0 / r.tempo;
            if (echo.seconds > 2.0) fail(e.childPath("beats"), "the delay would be longer than 2 s");
            echo.feedback = e.num("feedback", 0.3, 0.0, 0.9);
            echo.lowpass = e.num("lowpass", echo.lowpass, 100.0, 24000.0);
            echo.mix = e.num("mix", 1.0, 0.0, 2.0);
            r.echo = echo;
        }
        if (root_.has("filters")) {
            Node list = root_.at("filters");
            if (!list.j.is_array()) fail(list.path, "expected a list of filters");
            for (size_t i = 0; i < list.j.size(); ++i) {
                Filter f = readFilter(list.item(i));
                // render works out one coefficient per master filter from hz and does not look at
                // toHz, so a sweep would be lost without notice.
                if (f.toHz != f.hz) fail(list.item(i).path, "the master filters do not sweep");
                r.master.push_back(f);
            }
        }
        if (root_.has("instruments")) {
            Node list = root_.at("instruments");
            list.requireObject();
            for (auto it = list.j.begin(); it != list.j.end(); ++it) {
                Node def{it.value(), list.childPath(it.key())};
                def.allowOnly(kInstrumentKeys);
                // Read even if nothing plays it, so a mistake in an unused instrument is reported
                // too.
                named_[it.key()] = std::make_shared<const Instrument>(readInstrument(def));
            }
        }
        tempo_ = r.tempo;
        swing_ = r.swing;
        if (root_.has("layers")) readLayers(root_.at("layers"), r.notes);
        if (root_.has("tracks")) readTracks(root_.at("tracks"), r.notes);
        if (r.notes.empty()) fail("", "the recipe has no \"layers\" and no \"tracks\": it would be silence");
        return r;
    }

private:
    std::shared_ptr<const Instrument> named(const std::string& name, const std::string& path) const {
        auto it = named_.find(name);
        if (it == named_.end()) fail(path, "no instrument named '" + name + "' in \"instruments\"");
        return it->second;
    }

    void readLayers(const Node& list, std::vector<Note>& notes) {
        if (!list.j.is_array()) fail(list.path, "expected a list of layers");
        for (size_t i = 0; i < list.j.size(); ++i) {
            Node layer = list.item(i);
            layer.requireObject();
            // A layer is an instrument, optionally patched over a named one.
            json patch = json::object();
            for (auto it = layer.j.begin(); it != layer.j.end(); ++it) {
                if (kLayerOnlyKeys.count(it.key())) continue;
                if (!kInstrumentKeys.count(it.key())) fail(layer.childPath(it.key()), "unknown key");
                patch[it.key()] = it.value();
            }
            std::shared_ptr<const Instrument> inst;
            if (layer.has("inst")) {
                const std::string name = layer.text("inst");
                if (patch.empty()) {
                    inst = named(name, layer.childPath("inst"));
                } else {
                    named(name, layer.childPath("inst"));  // reports an unknown name
                    // A copy of the raw JSON, so this layer's patch does not alter the definition
                    // other layers and tracks use.
                    json merged = root_.j.at("instruments").at(name);
                    // A JSON merge patch: objects merge key by key, so {"env": {"r": 0.5}} changes
                    // only the release, while a list such as "filters" is replaced whole and a
                    // null removes its key.
                    merged.merge_patch(patch);
                    inst = std::make_shared<const Instrument>(readInstrument(Node{merged, layer.path}));
                }
            } else {
                inst = std::make_shared<const Instrument>(readInstrument(Node{patch, layer.path}));
            }
            // A layer has no list of notes, so the pitch has to come from its instrument; pure
            // noise is excused.
            if (!inst->pitch && pitched(*inst)) fail(layer.path, "a layer needs a \"note\" (a name or Hz)");
            const double at = layer.num("at", 0.0, 0.0, kMaxSeconds);
            const double dur = layer.num("dur", 0.1, 0.0, kMaxSeconds);
            const double vel = layer.num("vel", 1.0, 0.0, 10.0);
            const int repeat = layer.integer("repeat", 1, 1, 256);
            const double every = layer.num("every", 0.1, 0.0, kMaxSeconds);
            const double step = layer.num("step", 0.0, -48.0, 48.0);
            const double decay = layer.num("decay", 1.0, 0.0, 2.0);
            // With a note of 440 Hz, repeat 3, every 0.1, step 12 and decay 0.5 this gives 440,
            // 880 and 1760 Hz at 0, 0.1 and 0.2 s, with velocities 1, 0.5 and 0.25.
            for (int k = 0; k < repeat; ++k) {
                Note n;
                n.inst = inst;
                n.hz = inst->pitch.value_or(kUnpitchedHz) * std::pow(2.0, step * k / 12.0);
                n.start = at + every * k;
                n.gate = dur;
                n.vel = vel * std::pow(decay, k);
                notes.push_back(n);
            }
        }
    }

    void readTracks(const Node& list, std::vector<Note>& notes) {
        if (!list.j.is_array()) fail(list.path, "expected a list of tracks");
        for (size_t i = 0; i < list.j.size(); ++i) {
            Node track = list.item(i);
            track.allowOnly({"about", "inst", "notes", "at", "repeat", "vel", "transpose", "gate", "len"});
            if (!track.has("inst")) fail(track.path, "a track needs an \"inst\"");
            std::shared_ptr<const Instrument> inst;
            Node instNode = track.at("inst");
            if (instNode.j.is_string()) {
                inst = named(instNode.j.get<std::string>(), instNode.path);
            } else {
                instNode.allowOnly(kInstrumentKeys);
                inst = std::make_shared<const Instrument>(readInstrument(instNode));
            }
            if (!track.has("notes")) fail(track.path, "a track needs \"notes\"");
            Node seq = track.at("notes");
            std::string text;
            if (seq.j.is_string()) {
                text = seq.j.get<std::string>();
            } else if (seq.j.is_array()) {
                for (size_t k = 0; k < seq.j.size(); ++k) {
                    Node line = seq.item(k);
                    if (!line.j.is_string()) fail(line.path, "expected a line of notes");
                    // The space keeps the last token of one line apart from the first of the next.
                    text += " " + line.j.get<std::string>();
                }
            } else {
                fail(seq.path, "expected notes as a text or a list of texts");
            }
            TrackDefaults d;
            d.inst = inst;
            d.at = track.num("at", 0.0, 0.0, 1000.0);
            d.vel = track.num("vel", 1.0, 0.0, 10.0);
            d.transpose = track.num("transpose", 0.0, -48.0, 48.0);
            d.gate = track.num("gate", 0.9, 0.01, 4.0);
            d.len = track.num("len", 1.0, 0.01, 64.0);
            const int repeat = track.integer("repeat", 1, 1, 256);
            std::vector<Note> once;
            const double beats = parseSequence(text, d, seq.path, once);
            for (int k = 0; k < repeat; ++k) {
                for (Note n : once) {
                    // Each round starts where the one before ended in beats, rests included: 4
                    // beats at a tempo of 120 move the notes by 2 s a round.
                    n.start += k * beats * 60.0 / tempo_;
                    notes.push_back(n);
                }
            }
        }
    }

    struct TrackDefaults {
        std::shared_ptr<const Instrument> inst;
        // at and len are in beats, unlike a layer's "at", which is in seconds. gate is the share
        // of a note's length that is held.
        double at = 0, vel = 1, transpose = 0, gate = 0.9, len = 1;
    };

    // Tokens like "C4", "E4:0.5", "C4+E4+G4:2", "r:1", "x@kick*0.8", separated by spaces;
    // "|" marks bars for the reader and is skipped. Returns the sequence's length in beats.
    double parseSequence(const std::string& text, const TrackDefaults& d, const std::string& path, std::vector<Note>& out) const {
        std::istringstream in(text);
        std::string token;
        double pos = 0.0;
        int index = 0;
        while (in >> token) {
            if (token == "|") continue;
            const std::string where = path + " note " + std::to_string(index++) + " '" + token + "'";
            std::string head = token;
            double beats = d.len, vel = d.vel;
            std::shared_ptr<const Instrument> inst = d.inst;
            // Splits the token at its first suffix: C4+E4:2*0.8 leaves the head C4+E4 and the rest
            // :2*0.8, which the loop takes apart one suffix at a time, in any order.
            const size_t cut = head.find_first_of(":@*");
            std::string rest = cut == std::string::npos ? "" : head.substr(cut);
            head = head.substr(0, cut);
            while (!rest.empty()) {
                const char kind = rest[0];
                size_t next = rest.find_first_of(":@*", 1);
                const std::string value = rest.substr(1, next == std::string::npos ? std::string::npos : next - 1);
                rest = next == std::string::npos ? "" : rest.substr(next);
                if (kind == '@') {
                    inst = named(value, where);
                    continue;
                }
                double number = 0.0;
                size_t used = 0;
                try {
                    number = std::stod(value, &used);
                } catch (const std::exception&) {
                    used = 0;
                }
                // The number has to use up the whole value, so 2x is refused, and so is an empty
                // value, for which stod throws.
                if (used == 0 || used != value.size() || !std::isfinite(number) || number < 0.0)
                    fail(where, std::string(kind == ':' ? "bad length" : "bad velocity") + " '" + value + "'");
                // A length replaces the track's, while a velocity multiplies it: on a track with
                // vel 0.5, *0.8 gives 0.4.
                if (kind == ':') beats = number;
                else vel *= number;
            }
            if (beats <= 0.0) fail(where, "a note needs a length above zero");
            // A rest makes no note but still moves pos below, and its suffixes have been checked
            // all the same.
            if (head != "r" && head != "-") {
                double onset = d.at + pos;
                const double frac = onset - std::floor(onset);
                // Swing delays only notes that fall on the half beat: with swing 0.3 an onset of
                // 1.5 becomes 1.65. pos is left alone, so later notes are not pushed along. The
                // tolerance allows for rounding in the summed lengths.
                if (swing_ > 0.0 && std::abs(frac - 0.5) < 1e-9) onset += swing_ * 0.5;
                std::istringstream chord(head);
                std::string pitch;
                while (std::getline(chord, pitch, '+')) {
                    Note n;
                    n.inst = inst;
                    if (pitch == "x") {
                        if (!inst->pitch && pitched(*inst))
                            fail(where, "'x' plays the instrument's own \"note\", and it has none");
                        n.hz = inst->pitch.value_or(kUnpitchedHz) * std::pow(2.0, d.transpose / 12.0);
                    } else if (!pitch.empty() && (std::isdigit(static_cast<unsigned char>(pitch[0])) != 0)) {
                        size_t used = 0;
                        double hz = 0.0;
                        try {
                            hz = std::stod(pitch, &used);
                        } catch (const std::exception&) {
                            used = 0;
                        }
                        if (used != pitch.size() || hz < 1.0 || hz > 20000.0) fail(where, "bad frequency '" + pitch + "'");
                        n.hz = hz * std::pow(2.0, d.transpose / 12.0);
                    } else if (auto hz = noteHz(pitch, d.transpose)) {
                        n.hz = *hz;
                    } else {
                        fail(where, "'" + pitch + "' is not a note name (like C4, F#3, Bb5), a frequency, x or r");
                    }
                    n.start = onset * 60.0 / tempo_;
                    // One beat at a tempo of 120 with gate 0.9 is held for 0.45 s, and the release
                    // follows. The next token still starts a full beat later, so a gate above 1
                    // makes notes overlap.
                    n.gate = beats * d.gate * 60.0 / tempo_;
                    n.vel = vel;
                    out.push_back(n);
                }
            }
            pos += beats;
        }
        if (index == 0) fail(path, "no notes");
        // Leaves out d.at, so the offset delays the track once and not again at each repeat.
        return pos;
    }

    Node root_;
    std::map<std::string, std::shared_ptr<const Instrument>> named_;
    double tempo_ = 120.0;
    double swing_ = 0.0;
};

// ---------------------------------------------------------------- mixing

// A stateful effect over the mix. On a loop it runs round and round, carrying its
// state over the seam, until it has settled (`settle` seconds, and at least a few
// rounds); the last round is kept: that is the loop's steady state.
template <typename Step>
void runMaster(std::vector<double>& buf, bool loop, double settle, int sampleRate, Step step) {
    if (!loop) {
        for (double& x : buf) x = step(x);
        return;
    }
    // The passes that cover the settling time, plus one: a loop of 0.02 s at 22050 Hz has 441
    // samples, and settling for 0.106 s takes 6 rounds, so 7 passes run. The buffer must not be
    // empty.
    const double rounds = std::ceil(settle * sampleRate / static_cast<double>(buf.size())) + 1.0;
    const int passes = static_cast<int>(std::max<double>(kLoopPasses, rounds));
    // Each pass reads the untouched input, as reading buf again would apply the effect on top of
    // itself. Only the state inside step carries over from pass to pass.
    std::vector<double> in = buf;
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < in.size(); ++i) buf[i] = step(in[i]);
}

// Ten time constants of a one-pole filter: its memory of the past is gone by then.
double filterSettle(double hz) { return 10.0 / (2.0 * kPi * hz); }

// Half a cosine wave, level at both ends, so a fade begins and ends without a corner.
double fadeGain(double u) { return 0.5 - 0.5 * std::cos(kPi * std::clamp(u, 0.0, 1.0)); }

Pcm render(const Recipe& r) {
    const int sr = r.sampleRate;
    size_t total = 0;
    // A given length is final: notes and echoes that run past it are cut, or wrapped round on a
    // loop.
    if (r.length) {
        total = static_cast<size_t>(std::llround(*r.length * sr));
    } else {
        double end = 0.0;
        for (const Note& n : r.notes) end = std::max(end, n.start + noteLength(n));
        if (r.echo) {
            // ring until the repeats are 40 dB down; the fade-out takes the rest
            const double rounds = r.echo->feedback > 0.0 ? std::ceil(std::log(0.01) / std::log(r.echo->feedback)) : 1.0;
            // With feedback 0.5 the repeats need 7 rounds to fall to a hundredth; at 0.3 s apart
            // that adds 2.1 s. Without feedback there is a single repeat.
            end += r.echo->seconds * rounds;
        }
        // Single notes are capped, but their starts and the echo can still carry the end past the
        // limit, so it is checked before the buffers are allocated.
        if (end > kMaxSeconds) throw RecipeError("the clip would be longer than 30 s");
        total = static_cast<size_t>(std::ceil(end * sr));
    }
    if (total == 0) throw RecipeError("the clip has no length");

    std::vector<double> dry(total, 0.0), send(total, 0.0);
    for (size_t k = 0; k < r.notes.size(); ++k) {
        const Note& n = r.notes[k];
        // The seed includes the note's place in the list, so repeated hits get different noise.
        // Inserting a note moves the places, and so the noise, of those after it.
        const std::vector<double> v = renderNote(n, sr, r.seed * 1000003ull + k);
        const size_t at = static_cast<size_t>(std::llround(n.start * sr));
        for (size_t i = 0; i < v.size(); ++i) {
            size_t j = at + i;
            if (r.loop) {
                j %= total;  // what rings past the end carries on at the start
            } else if (j >= total) {
                break;
            }
            dry[j] += v[i];
            // Taken after the note's envelope and velocity, and added beside the dry signal, not
            // in place of it.
            send[j] += v[i] * n.inst->send;
        }
    }

    if (r.echo) {
        const Echo& e = *r.echo;
        // At least one sample, since line must not be empty and idx is taken modulo delay.
        const size_t delay = std::max<size_t>(1, static_cast<size_t>(std::llround(e.seconds * sr)));
        std::vector<double> line(delay, 0.0);
        size_t idx = 0;
        OnePole damp;
        const double a = poleCoefficient(e.lowpass, sr);
        std::vector<double> wet = send;
        // until the repeats are 80 dB down
        const double settle = e.seconds * (e.feedback > 0.0 ? std::ceil(std::log(1e-4) / std::log(e.feedback)) + 1.0 : 1.0);
        runMaster(wet, r.loop, settle + filterSettle(e.lowpass), sr, [&](double x) {
            // Read before the slot is overwritten: it holds what went in delay samples ago. The
            // first repeat comes out unfiltered, and later ones have passed the low-pass and the
            // feedback once more each time. mix scales only the output, so it does not change how
            // fast the repeats die away.
            const double delayed = line[idx];
            line[idx] = x + e.feedback * damp.lowpass(delayed, a);
            idx = (idx + 1) % delay;
            return delayed * e.mix;
        });
        for (size_t i = 0; i < total; ++i) dry[i] += wet[i];
    }

    for (const Filter& f : r.master) {
        OnePole p;
        const double a = poleCoefficient(f.hz, sr);
        runMaster(dry, r.loop, filterSettle(f.hz), sr, [&](double x) {
            const double low = p.lowpass(x, a);
            return f.high ? x - low : low;
        });
    }
    // Comes before the peak is measured, as an offset would otherwise take up part of the range.
    if (r.dcBlock) {
        OnePole p;
        const double a = poleCoefficient(kDcBlockHz, sr);
        runMaster(dry, r.loop, filterSettle(kDcBlockHz), sr, [&](double x) { return x - p.lowpass(x, a); });
    }

    if (!r.loop) {
        // A fade longer than the clip is cut to it, and where the two overlap their gains
        // multiply. A fade of 0 samples skips its loop and so its division.
        const size_t in = std::min(total, static_cast<size_t>(std::llround(r.fadeIn * sr)));
        const size_t out = std::min(total, static_cast<size_t>(std::llround(r.fadeOut * sr)));
        for (size_t i = 0; i < in; ++i) dry[i] *= fadeGain(static_cast<double>(i) / in);
        for (size_t i = 0; i < out; ++i) dry[total - 1 - i] *= fadeGain(static_cast<double>(i) / out);
    }

    double peak = 0.0;
    for (double x : dry) peak = std::max(peak, std::abs(x));
    if (peak < 1e-9) throw RecipeError("the clip renders as silence");
    // Measured after effects and fades, so the loudest sample lands on the wanted level: -3 dB is
    // about 0.708 of full scale, or 23197. Scaling all notes alike therefore does not change the
    // loudness of the result.
    const double gain = std::pow(10.0, r.peakDb / 20.0) / peak;

    Pcm pcm;
    pcm.sampleRate = sr;
    pcm.samples.resize(total);
    for (size_t i = 0; i < total; ++i) {
        // The clamp guards the cast, since converting a value that does not fit would be
        // undefined.
        const double v = std::clamp(std::nearbyint(dry[i] * gain * 32767.0), -32768.0, 32767.0);
        pcm.samples[i] = static_cast<int16_t>(v);
    }
    return pcm;
}

}  // namespace

Pcm renderRecipe(const std::string& name, const std::string& text) {
    try {
        // The arguments after the text mean no callback, exceptions on bad syntax, and comments
        // allowed in the JSON.
        const json root = json::parse(text, nullptr, true, true);
        if (!root.is_object()) throw RecipeError("top level: expected an object");
        return render(RecipeReader(root).read());
    } catch (const RecipeError& e) {
        // Adds the recipe's name, which the code that found the problem does not know.
        throw RecipeError(name + ": " + e.what());
    } catch (const json::exception& e) {
        throw RecipeError(name + ": " + e.what());
    }
}

}  // namespace synth

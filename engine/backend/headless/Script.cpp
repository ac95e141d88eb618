/*
 * Turns script text into checked commands and plays them on a running game through the pointer,
 * the keys and the controller. parseScript refuses the whole script at the first bad line, so
 * runCommand can index a command's arguments without checking them. Commands that name an object
 * use find, which matches the end of a path; tap and drag then ask reachable whether a finger
 * would land there. Frames go through step, which notes a quit so that loops and run stop.
 * dumpTree writes the live tree as indented text for dumps and failure messages.
 */
#include "engine/backend/headless/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/backend/Runtime.h"
#include "engine/backend/Screenshot.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OnScreenKey.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Raycast.h"
#include "engine/ui/TriggerArea.h"

namespace engine {
namespace {

constexpr float kLongestWait = 3600;  // a simulated hour: more is a typo, not a test

// The problem is empty when the line split cleanly. Otherwise the words hold only what came before
// the bad one, and the caller must not use them.
struct Words {
    std::vector<std::string> words;
    std::string problem;
};

// Splits a line into words; double quotes group (with \" and \\ inside), and '#' at
// the start of a word ends the line.
Words split(std::string_view line) {
    Words w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Inside a word the sign is an ordinary character: a#b is one word, while a #b gives only
        // a.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash. Before anything else it
                // stays as typed, so "a\n" gives the letter a, a backslash and the letter n.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) {
                w.problem = "a quote is not closed";
                return w;
            }
            // Text glued to a closing quote, as in "ab"c, is refused instead of being guessed to
            // be one word or two.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                w.problem = "a closing quote must end the word";
                return w;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        // An empty pair of quotes arrives here as an empty word and is kept; expect text relies on
        // that to ask for no text.
        w.words.push_back(std::move(word));
    }
    return w;
}

// Puts single spaces between the words, so a run of spaces typed outside quotes shrinks to one;
// inside quotes it survives, being part of one word.
std::string join(const std::vector<std::string>& v, size_t from) {
    std::string s;
    for (size_t i = from; i < v.size(); ++i) s += (i > from ? " " : "") + v[i];
    return s;
}

// A line break is written as \n, so a text of several lines still takes one line in a dump or a
// message.
std::string inQuotes(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else out += c;
    }
    return out + "\"";
}

// Takes the whole word or nothing: 1.5s is refused because strtod stops at the s. "nan", "inf" and
// numbers too large for a double are refused as well.
std::optional<float> parseFloat(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    // Finite as a double is not finite as a float.
    constexpr double kMost = std::numeric_limits<float>::max();
    // Clamped before the cast, because converting a double outside a float's range is undefined:
    // 1e300 becomes the largest float.
    return float(std::clamp(v, -kMost, kMost));
}

// Pointer points are kept within this many canvas units of the centre: many canvases off
// it, so whatever a point was aimed at stays off the canvas.
constexpr float kFarthestPoint = 100000.0f;

// Empty parts vanish, so /A//B/ gives A and B; find looks at the leading slash itself. The views
// point into the path's characters, which must outlive them.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) out.push_back(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return out;
}

// "MainMenu" also names a copy called "MainMenu(Clone)" or "MainMenu(2)".
bool nameMatches(const std::string& name, std::string_view want) {
    if (name == want) return true;
    // The size test leaves room for both brackets after the wanted name. What stands between them
    // is not checked, and Menu2 does not match Menu because the bracket must follow at once.
    if (name.size() > want.size() + 1 && name.compare(0, want.size(), want) == 0 && name[want.size()] == '(' &&
        name.back() == ')')
        return true;
    return false;
}

// Climbs from the object while reading the segments backwards: for A/B the object must match B and
// its parent A. The root has no parent and never matches, so paths leave it out. When anchored,
// the climb must also end at the root, so /B finds only a B directly under it.
bool pathEndsWith(const SceneObject& o, const std::vector<std::string_view>& segs, bool anchored) {
    const SceneObject* cur = &o;
    for (size_t i = segs.size(); i-- > 0;) {
        if (!cur || !cur->parent() || !nameMatches(cur->name, segs[i])) return false;
        cur = cur->parent();
    }
    return !anchored || (cur && !cur->parent());
}

// Every live object whose path ends with the segments, in tree order: of those named
// as the last segment, the ones whose parents are named as the others.
std::vector<SceneObject*> collect(const HitIndex& screen, const std::vector<std::string_view>& segs, bool anchored) {
    // The list of segments must not be empty, or back() is undefined; find returns before calling
    // this when it is.
    std::vector<SceneObject*> out = screen.named(segs.back());
    out.erase(std::remove_if(out.begin(), out.end(), [&](SceneObject* o) { return !pathEndsWith(*o, segs, anchored); }),
              out.end());
    return out;
}

std::string where(Vec2 p) { return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")"; }

// The canvas has its origin in the middle, so one of 800 by 600 reaches from -400 to 400 across
// and from -300 to 300 up. A point exactly on the edge counts as on it.
bool onCanvas(const Scene& scene, Vec2 p) {
    return std::fabs(p.x) <= scene.canvasSize().x / 2 && std::fabs(p.y) <= scene.canvasSize().y / 2;
}

// The first object from o up that is switched off.
const SceneObject* firstInactive(const SceneObject& o) {
    // The loop ends before the root, whose own switch is not looked at. Null means that no object
    // from here up to the root's child is switched off.
    for (const SceneObject* p = &o; p && p->parent(); p = p->parent())
        if (!p->activeSelf()) return p;
    return nullptr;
}

}  // namespace

// Blank and comment lines count towards line numbers but store no command. On failure nothing is
// returned, and the error starts with the file and the line, as in "test.txt:3: a quote is not
// closed".
std::optional<Script> parseScript(std::string_view text, const std::string& file, std::string* error) {
    Script script;
    script.file = file;
    int lineNo = 0;
    size_t pos = 0;
    // The size itself is still a valid start: it stands for the empty line after a final line
    // break, or for an empty text. Only a line without a break after it moves pos beyond the size
    // and ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // In a file with CRLF line ends the return character would otherwise stick to the last
        // word, and a name or number there would not match.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        auto fail = [&](const std::string& why) -> std::optional<Script> {
            if (error) *error = file + ":" + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        Words w = split(line);
        if (!w.problem.empty()) return fail(w.problem);
        if (w.words.empty()) continue;

        ScriptCommand c;
        c.line = lineNo;
        // The line is kept as typed, without its indentation but with quotes and any trailing
        // comment, because run repeats it in error messages.
        size_t b = line.find_first_not_of(" \t");
        c.text = std::string(line.substr(b == std::string_view::npos ? 0 : b));
        const std::string& verb = w.words[0];
        // The words after the verb, so arg(1) to arg(n) exist. Each branch checks n before it
        // reads them.
        const size_t n = w.words.size() - 1;
        auto arg = [&](size_t i) -> const std::string& { return w.words[i]; };

        if (verb == "tap") {
            if (n != 1) return fail("tap takes one object path: tap PATH");
            c.verb = ScriptVerb::Tap;
            c.args = {arg(1)};
        } else if (verb == "drag") {
            if (n != 2) return fail("drag takes two object paths: drag FROM TO");
            c.verb = ScriptVerb::Drag;
            c.args = {arg(1), arg(2)};
        } else if (verb == "type") {
            if (n == 0) return fail("type needs the text to type: type TEXT");
            c.verb = ScriptVerb::Type;
            // Several words become one argument, so type hello world needs no quotes.
            c.args = {join(w.words, 1)};
        } else if (verb == "key") {
            if (n != 1) return fail("key takes one key name: key NAME");
            // Looked up while parsing, so a misspelt key is reported before any command runs; the
            // command stores the canonical name, not the one typed.
            auto k = Keys::canonicalName(arg(1));
            if (!k)
                return fail("no key named \"" + arg(1) + "\" (Enter, Backspace, Escape, Back, Space, Tab, a letter, a digit)");
            c.verb = ScriptVerb::Key;
            c.args = {*k};
        } else if (verb == "pad") {
            if (n != 1) return fail("pad takes one button: pad A|B|X|Y|Start|Back|Up|Down|Left|Right");
            // runCommand dereferences the same lookup without a test and relies on this check.
            if (!padButtonFromName(arg(1)))
                return fail("no controller button \"" + arg(1) + "\" (A, B, X, Y, Start, Back, Up, Down, Left, Right)");
            c.verb = ScriptVerb::Pad;
            c.args = {arg(1)};
        } else if (verb == "wait") {
            if (n != 1) return fail("wait takes a number of seconds: wait SECONDS");
            auto s = parseFloat(arg(1));
            // Zero is allowed and steps no frame.
            if (!s || *s < 0 || *s > kLongestWait)
                return fail("wait needs seconds from 0 to " + std::to_string(int(kLongestWait)) + ", got \"" + arg(1) + "\"");
            c.verb = ScriptVerb::Wait;
            c.seconds = *s;
        } else if (verb == "expect") {
            const std::string what = n >= 1 ? arg(1) : "";
            if (what == "state") {
                if (n != 2) return fail("expect state takes one state name: expect state NAME");
                c.verb = ScriptVerb::ExpectState;
                c.args = {arg(2)};
            } else if (what == "text") {
                // An empty value must be written as "", which counts as the third word; left out,
                // n is 2 and the line is refused.
                if (n < 3) return fail("expect text takes a path and the text: expect text PATH VALUE (\"\" for no text)");
                c.verb = ScriptVerb::ExpectText;
                c.args = {arg(2), join(w.words, 3)};
            } else if (what == "active") {
                if (n != 3 || (arg(3) != "true" && arg(3) != "false"))
                    return fail("expect active takes a path and true or false: expect active PATH true|false");
                c.verb = ScriptVerb::ExpectActive;
                c.args = {arg(2)};
                c.flag = arg(3) == "true";
            } else {
                return fail("expect what? (expect state NAME, expect text PATH VALUE, expect active PATH true|false)");
            }
        } else if (verb == "screenshot") {
            if (n != 1) return fail("screenshot takes one file name: screenshot FILE");
            c.verb = ScriptVerb::Screenshot;
            c.args = {arg(1)};
        } else if (verb == "seed") {
            uint64_t seed = 0;
            const char* b = n == 1 ? arg(1).data() : nullptr;
            if (n != 1 || std::from_chars(b, b + arg(1).size(), seed).ptr != b + arg(1).size() || arg(1).empty())
                return fail("seed takes a whole number from 0: seed N");
            // scriptSeed reads only the first command, so a seed further down would have no
            // effect. This refuses a second seed too.
            if (!script.commands.empty()) return fail("seed comes before every other command");
            c.verb = ScriptVerb::Seed;
            c.seed = seed;
        } else if (verb == "pointer") {
            const std::string phase = n >= 1 ? arg(1) : "";
            if (phase == "cancel" && n == 1) {
                c.verb = ScriptVerb::Pointer;
                c.args = {phase};
            } else if (phase == "down" || phase == "move" || phase == "up") {
                // The coordinates are read only when n is 3, because arg(3) would otherwise reach
                // past the end of the words.
                auto x = n == 3 ? parseFloat(arg(2)) : std::nullopt, y = n == 3 ? parseFloat(arg(3)) : std::nullopt;
                if (!x || !y) return fail("pointer " + phase + " takes a canvas point: pointer " + phase + " X Y");
                c.verb = ScriptVerb::Pointer;
                c.args = {phase};
                // Far off the canvas is as good as at its edge; beyond a float it would not replay.
                c.x = std::clamp(*x, -kFarthestPoint, kFarthestPoint);
                c.y = std::clamp(*y, -kFarthestPoint, kFarthestPoint);
            } else {
                return fail("pointer takes down X Y, move X Y, up X Y or cancel");
            }
        } else if (verb == "press") {
            if (n != 1) return fail("press takes one key name: press NAME");
            auto k = Keys::canonicalName(arg(1));
            if (!k) return fail("no key named \"" + arg(1) + "\"");
            c.verb = ScriptVerb::Press;
            c.args = {*k};
        } else if (verb == "dump") {
            if (n != 0) return fail("dump takes nothing after it");
            c.verb = ScriptVerb::Dump;
        } else {
            return fail("unknown command \"" + verb +
                        "\" (tap, drag, type, key, wait, expect, screenshot, dump, seed, pointer, press)");
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

// The seed is taken from here and not by playing the script, since runCommand passes over the
// command. Empty when the script does not begin with one.
std::optional<uint64_t> scriptSeed(const Script& script) {
    if (script.commands.empty() || script.commands.front().verb != ScriptVerb::Seed) return std::nullopt;
    return script.commands.front().seed;
}

ScriptRunner::ScriptRunner(Runtime& runtime, Output out) : rt_(runtime), out_(std::move(out)) {}

// Frames that commands need are stepped here. After a quit further calls do nothing, so a command
// that calls this twice adds no frame after the one that ended the game; the callback still runs
// for that last frame.
void ScriptRunner::step() {
    if (quit_) return;
    rt_.frame(Runtime::kFixedStep);
    ++frames_;
    if (rt_.quitRequested()) quit_ = true;
    if (afterFrame_) afterFrame_();
}

// Returns one object, or null with the reason when a reason is wanted. A single match is returned
// even when it is inactive, which expect active PATH false depends on. Of several, exactly one
// must be active: with two copies and one switched off the other is chosen, while two active or
// two inactive copies are ambiguous.
SceneObject* ScriptRunner::find(std::string_view path, std::string* reason) const {
    auto segs = segments(path);
    if (segs.empty()) {
        if (reason) *reason = "\"" + std::string(path) + "\" names no object";
        return nullptr;
    }
    std::vector<SceneObject*> found = collect(rt_.screen(), segs, !path.empty() && path[0] == '/');
    if (found.size() > 1) {
        // Of several, the one that shows is the one meant.
        std::vector<SceneObject*> active;
        for (SceneObject* o : found)
            if (o->activeInHierarchy()) active.push_back(o);
        if (active.size() == 1) return active.front();
    }
    if (found.size() == 1) return found.front();
    if (found.empty()) {
        if (reason) *reason = "no object \"" + std::string(path) + "\" in the live tree";
        return nullptr;
    }
    if (!reason) return nullptr;
    std::string all;
    // At most five paths are listed; with seven matches the message ends in "and 2 more".
    for (size_t i = 0; i < found.size() && i < 5; ++i) all += (i ? ", " : "") + found[i]->path();
    if (found.size() > 5) all += " and " + std::to_string(found.size() - 5) + " more";
    *reason = "\"" + std::string(path) + "\" is ambiguous: " + all;
    return nullptr;
}

// A finger on the object's centre must land on it, not on something in front.
bool ScriptRunner::reachable(SceneObject& o, const std::string& path, std::string* reason) const {
    // The plainest cause is tested first, so an inactive object is reported as inactive and not as
    // covered by something else. Unlike in find, the reason must not be null.
    if (!o.activeInHierarchy()) {
        const SceneObject* off = firstInactive(o);
        *reason = o.path() + " is not active" + (off && off != &o ? " (" + off->path() + " is off)" : "");
        return false;
    }
    Vec2 p = rectCentre(o);
    if (!onCanvas(rt_.scene(), p)) {
        *reason = o.path() + " is off the canvas at " + where(p);
        return false;
    }
    SceneObject* hit = rt_.screen().fingerHit(p, rt_.pointer().fingerWidth);
    if (!hit) {
        *reason = "nothing at " + where(p) + " takes the pointer: " + o.path() + " has no graphic to hit";
        return false;
    }
    // A hit on a child or a parent counts as well: a finger on a button may meet its label, and a
    // path may name the label of a button that takes the touch.
    if (hit != &o && !hit->isDescendantOf(&o) && !o.isDescendantOf(hit)) {
        *reason = "the pointer at " + where(p) + " lands on " + hit->path() + ", which lies in front of " + path;
        return false;
    }
    return true;
}

// On failure the reason is written through the pointer, which must not be null. Tap, drag, type,
// key, pad and wait may step frames; the other commands step none, so several pointer or press
// lines in a row fall between the same two frames.
bool ScriptRunner::runCommand(const ScriptCommand& c, std::string* reason) {
    switch (c.verb) {
        case ScriptVerb::Tap: {
            SceneObject* o = find(c.args[0], reason);
            if (!o || !reachable(*o, c.args[0], reason)) return false;
            // Taken once, before the press: the first frame may move or destroy the object, so the
            // release uses the saved point and does not touch the object again.
            Vec2 p = rectCentre(*o);
            rt_.pointer().pointerDown(p);
            // A frame passes with the pointer held, so the press and the release reach the game in
            // different frames.
            step();
            rt_.pointer().pointerUp(p);
            step();
            return true;
        }
        case ScriptVerb::Drag: {
            SceneObject* from = find(c.args[0], reason);
            if (!from || !reachable(*from, c.args[0], reason)) return false;
            SceneObject* to = find(c.args[1], reason);
            if (!to) return false;
            // The target has to be active and on the canvas but is not tested with reachable, so a
            // drop area without a graphic, or one with something in front, can still be named.
            if (!to->activeInHierarchy()) {
                *reason = to->path() + " is not active";
                return false;
            }
            // Both ends are fixed before the first frame; a target that moves during the drag is
            // not followed.
            Vec2 a = rectCentre(*from), b = rectCentre(*to);
            if (!onCanvas(rt_.scene(), b)) {
                *reason = to->path() + " is off the canvas at " + where(b);
                return false;
            }
            // Steps of at most 20 units, so that contacts start on the way with the pointer down.
            Vec2 d = b - a;
            // A drag of 300 units takes 15 moves of 20. One of 50 units would need only 3, but the
            // minimum makes it 8 moves of 6.25, so a short drag also lasts several frames.
            int steps = std::max(8, int(std::ceil(std::sqrt(d.x * d.x + d.y * d.y) / 20)));
            rt_.pointer().pointerDown(a);
            step();
            for (int i = 1; i <= steps && !quit_; ++i) {
                // Each point is worked out from the start and not from the previous point, so
                // rounding errors do not add up along the way.
                rt_.pointer().pointerMove(a + d * (float(i) / float(steps)));
                step();
            }
            // Sent even when a quit cut the loop short, so the pointer is not left held down.
            rt_.pointer().pointerUp(b);
            step();
            return true;
        }
        case ScriptVerb::Type: {
            const std::string& text = c.args[0];
            // Characters are pressed one at a time with a frame after each, so the game gets them
            // in order and in separate frames. A quit ends the typing early without an error here.
            for (size_t i = 0; i < text.size() && !quit_;) {
                // The first byte of a UTF-8 character tells how many bytes it has: é starts with
                // C3 and takes two, a plain letter takes one. Cutting between them would leave a
                // piece that names no key.
                size_t len = 1;
                unsigned char lead = static_cast<unsigned char>(text[i]);
                if (lead >= 0xF0) len = 4;
                else if (lead >= 0xE0) len = 3;
                else if (lead >= 0xC0) len = 2;
                // substr stops at the end of the text, so a character cut short there does not
                // read past it.
                std::string ch = text.substr(i, len);
                std::string key = Keys::keyForCharacter(ch);
                // Asked before pressing, to tell a character that has no key from a key that
                // exists but cannot be pressed at this moment; each gets its own message.
                if (!Keys::canonicalName(key)) {
                    *reason = "no key stands for " + inQuotes(ch);
                    return false;
                }
                if (!rt_.keys().press(key)) {
                    *reason =
                        "no on-screen key \"" + key + "\" can be tapped now (typed " + inQuotes(text.substr(0, i)) + " so far)";
                    return false;
                }
                step();
                i += len;
            }
            return true;
        }
        case ScriptVerb::Key:
            // The result is not looked at, unlike in type: a press that returns false does not
            // fail the script.
            rt_.keys().press(c.args[0]);
            step();
            return true;
        case ScriptVerb::Pad: {
            PadButton b = *padButtonFromName(c.args[0]);
            // Down and up are both sent before the frame is stepped, so one pad line is one short
            // press and cannot hold a button.
            rt_.gamepad().buttonDown(b);
            rt_.gamepad().buttonUp(b);
            // One frame for the press itself. The loop below adds at most 120 more, two seconds of
            // game time, so a focus that stays busy cannot hold up the script for ever.
            step();
            // A drop glides on for some frames; the next command sees where it landed.
            for (int i = 0; i < 120 && rt_.gamepad().focus().busy() && !quit_; ++i) step();
            return true;
        }
        case ScriptVerb::Wait: {
            // Rounded, not cut: 0.05 seconds divided by the step comes out a hair under 3 in
            // floating point and must still give 3 frames. Recorded sessions need this, since
            // SessionRecorder::waitLines writes frame counts as seconds with nine digits.
            long n = std::lround(double(c.seconds) / double(Runtime::kFixedStep));
            for (long i = 0; i < n && !quit_; ++i) step();
            return true;
        }
        case ScriptVerb::ExpectState: {
            auto state = rt_.scene().stateName();
            if (!state) {
                *reason = "no state provider is registered, so the state cannot be read";
                return false;
            }
            if (*state != c.args[0]) {
                *reason = "the state is " + *state;
                return false;
            }
            return true;
        }
        case ScriptVerb::ExpectText: {
            SceneObject* o = find(c.args[0], reason);
            if (!o) return false;
            Text* t = o->getComponent<Text>();
            if (!t) {
                *reason = o->path() + " has no Text";
                return false;
            }
            // The whole text must match exactly. The object need not be active, so the text of a
            // hidden panel can be checked too.
            if (t->text != c.args[1]) {
                *reason = "the text is " + inQuotes(t->text) + ", not " + inQuotes(c.args[1]);
                return false;
            }
            return true;
        }
        case ScriptVerb::ExpectActive: {
            SceneObject* o = find(c.args[0], reason);
            if (!o) return false;
            bool active = o->activeInHierarchy();
            if (active != c.flag) {
                // When the object's own switch is off this is the object itself, and the message
                // adds nothing. Otherwise it is the nearest parent that is off, which the message
                // names.
                const SceneObject* off = firstInactive(*o);
                *reason = active ? o->path() + " is active"
                                 : o->path() + " is not active" + (off && off != o ? " (" + off->path() + " is off)" : "");
                return false;
            }
            return true;
        }
        case ScriptVerb::Screenshot: {
            std::string problem;
            if (!takeScreenshot(rt_.scene(), c.args[0], &problem)) {
                *reason = problem;
                return false;
            }
            return true;
        }
        case ScriptVerb::Dump:
            // Without an output the command prints nothing and still passes.
            if (out_) out_(dumpTree(rt_.scene()));
            return true;
        case ScriptVerb::Seed:  // read at start-up, before the scene loads
            return true;
        case ScriptVerb::Pointer: {
            // The event goes to the raw point, with no check of what lies there and no frame
            // stepped: in a recorded session the wait lines between events carry the timing.
            const std::string& phase = c.args[0];
            Vec2 p{c.x, c.y};
            if (phase == "down") rt_.pointer().pointerDown(p);
            else if (phase == "move") rt_.pointer().pointerMove(p);
            else if (phase == "up") rt_.pointer().pointerUp(p);
            else rt_.pointer().cancel();
            return true;
        }
        // Differs from key only in stepping no frame, so a recorded key keeps its place between
        // the waits around it.
        case ScriptVerb::Press: rt_.keys().press(c.args[0]); return true;
    }
    *reason = "unknown command";
    return false;
}

// Stops at the first command that fails. The error holds the file, the line, the command as typed
// and the reason, as in "test.txt:4: expect state Play: the state is Menu".
bool ScriptRunner::run(const Script& script, std::string* error) {
    for (size_t i = 0; i < script.commands.size(); ++i) {
        const ScriptCommand& c = script.commands[i];
        auto at = script.file + ":" + std::to_string(c.line) + ": " + c.text + ": ";
        std::string reason;
        if (!runCommand(c, &reason)) {
            if (error) *error = at + reason;
            return false;
        }
        // A quit during the last command is a normal end; with commands left it is a failure, so a
        // script cannot pass with checks it did not make. The flag is set in step, so a quit
        // caused by a pointer or press line is noticed once a later command steps a frame.
        if (quit_ && i + 1 < script.commands.size()) {
            if (error)
                *error = at + "the game quit here, and " + std::to_string(script.commands.size() - i - 1) +
                         " more commands were not run";
            return false;
        }
    }
    return true;
}

// ---- dump ----

namespace {

// The component's type name, then the state worth comparing between runs. Ordinary values, such as
// a level or an alpha of 1, are left out to keep lines short. The first cast that fits decides, so
// a type derived from one tested earlier would be described as its base.
std::string describe(const Component& c) {
    std::string s = c.typeInfo().name;
    if (auto* t = dynamic_cast<const Text*>(&c)) s += " " + inQuotes(t->text);
    else if (auto* i = dynamic_cast<const Image*>(&c)) {
        if (!i->sprite.empty()) s += " " + i->sprite;
        // Bars and printing papers show how full they are.
        if (i->imageType == ImageType::Filled) {
            char fill[16];
            // Two decimals: 0.333 prints as 0.33. The amount is printed as stored, not clamped as
            // it is for drawing, and snprintf cuts what does not fit the buffer.
            std::snprintf(fill, sizeof fill, " fill %.2f", double(i->fillAmount));
            s += fill;
        }
    } else if (auto* r = dynamic_cast<const SpriteRenderer*>(&c)) {
        if (!r->sprite.empty()) s += " " + r->sprite;
    } else if (auto* b = dynamic_cast<const Button*>(&c)) {
        if (!b->interactable) s += " (not interactable)";
        if (b->pressed()) s += " (pressed)";
    } else if (auto* a = dynamic_cast<const AudioSource*>(&c)) {
        if (!a->clip.empty()) s += " " + a->clip.name;
        if (a->isPlaying()) s += " (playing)";
        if (a->mute) s += " (muted)";
        if (a->gain() != 1) {
            char level[24];
            std::snprintf(level, sizeof level, " level %.2f", double(a->gain()));
            s += level;
        }
    } else if (auto* sl = dynamic_cast<const Slider*>(&c)) {
        char value[24];
        std::snprintf(value, sizeof value, " value %.2f", double(sl->value));
        s += value;
    } else if (auto* an = dynamic_cast<const Animator*>(&c)) {
        if (an->currentLook()) s += " look " + inQuotes(an->currentLookName());
    } else if (auto* k = dynamic_cast<const OnScreenKey*>(&c)) s += " " + k->key.name;
    else if (auto* g = dynamic_cast<const CanvasGroup*>(&c)) {
        // Keeps the first four characters of a number with six decimals, so it is cut and not
        // rounded: 0.756 prints as 0.75.
        if (g->alpha != 1) s += " alpha " + std::to_string(g->alpha).substr(0, 4);
        if (!g->interactable) s += " (not interactable)";
        if (!g->blocksRaycasts) s += " (lets taps through)";
    }
    // The component's own switch only; an object that is switched off is marked by dumpObject.
    if (!c.enabled()) s += " (off)";
    return s;
}

// Writes one line for the object and then its children, each level two spaces deeper, as in "Door
// [Exit] (inactive)" followed by its components after a colon.
void dumpObject(const SceneObject& o, int depth, std::string& out) {
    // A destroyed object is left out with everything under it, while one still waiting to be
    // destroyed is printed and marked as going.
    if (o.isDestroyed()) return;
    out.append(size_t(depth) * 2, ' ');
    out += o.name;
    if (!o.tag.empty()) out += " [" + o.tag + "]";
    // Looks at the object's own switch, so the children of an inactive object carry no mark unless
    // they are switched off themselves.
    if (!o.activeSelf()) out += " (inactive)";
    if (o.isPendingDestroy()) out += " (going)";
    std::string comps;
    for (const auto& c : o.components()) comps += (comps.empty() ? "" : ", ") + describe(*c);
    if (!comps.empty()) out += ": " + comps;
    out += '\n';
    for (const auto& c : o.children()) dumpObject(*c, depth + 1, out);
}

}  // namespace

// The root is not printed; its children start at the left edge. The const_cast is only there to
// reach root(): dumpObject takes its objects as const and just reads them.
std::string dumpTree(const Scene& scene) {
    std::string out;
    for (const auto& c : const_cast<Scene&>(scene).root().children()) dumpObject(*c, 0, out);
    return out;
}

}  // namespace engine

/*
 * Plays one session of the game, either by a random player or from recorded steps, and converts
 * steps to and from script text. Driver owns the runtime: its callbacks write down what reaches
 * the pointer and keys, a hook checks the game at the end of a frame, and a closed game starts
 * again on the save it left. playSession lets a seeded Chooser pick what to do; replaySession
 * feeds old acts through Driver::apply, where the same callbacks record them afresh. Both close a
 * step with endStep, which also restarts a game that quit.
 */
#include "app/monkey/Session.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "app/Boot.h"
#include "core/MenuManager.h"
#include "app/autoplay/Player.h"
#include "app/autoplay/Strategies.h"
#include "engine/backend/SessionRecorder.h"
#include "engine/storage/ArrayPacker.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Raycast.h"
#include "progress/ContentRules.h"

namespace app::monkey {
namespace {

// The length of a frame here, and the measure by which seconds become frames, both for the
// player's waits and for "wait" lines read from a script.
constexpr float kFrame = engine::Runtime::kFixedStep;

// A coordinate written so that reading it back gives the same float.
std::string number(float v) {
    // Tries more decimals until the text reads back equal, which keeps scripts short: 120 is done
    // at once as "120", while 12.5 fails as "12" and is written "12.5".
    char buf[64];
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    return buf;
}

// The runtime of one session with its checks and the recording of what it does.
class Driver {
public:
    // Holds references to the result and to the plant inside the rules, so both must outlive the
    // driver. The game is running, one frame in, when this returns, unless the start failed: then
    // runtime() is null and the result holds a "boot" break.
    Driver(uint64_t seed, const StartSave& save, const Rules& rules, SessionResult& result)
        : result_(result), plant_(rules.plant), seed_(seed) {
        invariants_.allow(rules.allowed);
        start([&save] {
            if (!save.fresh) save.write();
        });
    }
    // What the session reached, into the result.
    void finish() {
        // Events and the break go into the result as they happen, but these three are filled only
        // here, so a session must call this before it returns them. The first start is not a
        // restart, hence one less.
        result_.states = invariants_.statesSeen();
        result_.restarts = launches_ - 1;
        result_.frames = frameBase_ + (rt_ ? rt_->frameCount() : 0);
    }
    ~Driver() { stop(); }

    // The player closes the game, its window shut whatever it was doing, and starts it
    // again: the next start finds the save the game left, nothing else of it.
    void relaunch() {
        if (!rt_) return;
        // Recorded before the restart, so that the frames up to now are written in front of it.
        add(Act{Act::Kind::Relaunch, 0, 0, {}, 0});
        restart();
    }

    // A restart replaces the runtime. Do not keep this pointer over a relaunch or the end of a
    // step.
    engine::Runtime* runtime() { return rt_.get(); }
    // A game that asked to quit steps no further; the step ends and it starts again.
    bool over() const { return !rt_ || result_.broke || rt_->quitRequested(); }
    int launches() const { return launches_; }
    // Frames since the session began, over every start of the game.
    long frame() const { return frameBase_ + (rt_ ? rt_->frameCount() : 0); }

    // May step fewer than n: it stops at a break or when the game asks to quit. Callers that go on
    // to touch the game look at over() first.
    void frames(long n) {
        for (long i = 0; i < n && !over(); ++i) rt_->frame(kFrame);
    }
    // The step done so far, closed with the frames after its last event.
    Step endStep() {
        // Must run before the step is handed over, or the frames after its last event would be
        // lost or land in the next step. The restart after a quit is not written down: on replay
        // the game quits at the same place and endStep restarts it again.
        catchUp();
        Step s = std::move(current_);
        // A moved-from container may still hold something, so it is emptied by hand.
        current_.clear();
        // Quit from the game's own menu: the player starts it again.
        if (rt_ && !result_.broke && rt_->quitRequested()) restart();
        return s;
    }
    // Needs a running game, so callers ask over() first. Nothing is recorded here: the callbacks
    // set in start() do it, and relaunch() writes its own line.
    void apply(const Act& a) {
        switch (a.kind) {
            case Act::Kind::Down: rt_->pointer().pointerDown({a.x, a.y}); break;
            case Act::Kind::Move: rt_->pointer().pointerMove({a.x, a.y}); break;
            case Act::Kind::Up: rt_->pointer().pointerUp({a.x, a.y}); break;
            case Act::Kind::Cancel: rt_->pointer().cancel(); break;
            case Act::Kind::Press: rt_->keys().press(a.key); break;
            case Act::Kind::Wait: frames(a.frames); break;
            case Act::Kind::Relaunch: relaunch(); break;
        }
    }

private:
    void start(const std::function<void()>& fill) {
        engine::BootOptions options;
        // Gives the first start the session's own seed and later ones a fixed distance more: seed
        // 5 runs as 5, then 7924, then 15843. It hangs on nothing but the seed and the count of
        // starts, so a replay gets the same numbers.
        options.headless = true;
        // Each start draws afresh, the same way on every replay.
        options.seed = seed_ + uint64_t(launches_) * 7919u;
        ++launches_;
        SaveSetup setup;
        setup.inMemory = true;
        setup.fill = fill;
        std::string error;
        // The start number is already counted, also for a start that fails. The caller learns of a
        // failure through the break and the null runtime.
        rt_ = bootWithSave(options, &error, setup);
        if (!rt_) {
            result_.broke = Break{"boot", "the game did not start: " + error, frameBase_};
            return;
        }
        // Recording sits at the input itself, not in the code that makes the moves, so it catches
        // whatever drives the pointer: the random taps, the autoplayer or a replay.
        rt_->pointer().onInput = [this](engine::PointerPhase phase, engine::Vec2 p) {
            using K = Act::Kind;
            K kind = phase == engine::PointerPhase::Down   ? K::Down
                     : phase == engine::PointerPhase::Move ? K::Move
                     : phase == engine::PointerPhase::Up   ? K::Up
                                                           : K::Cancel;
            add(Act{kind, p.x, p.y, {}, 0});
        };
        rt_->keys().onPress = [this](const std::string& key) { add(Act{Act::Kind::Press, 0, 0, key, 0}); };
        if (plant_)
            plantHook_ = rt_->scene().addHook(engine::FramePhase::AfterUpdate, [this](float) {
                if (!result_.broke) plant_(*rt_);
            });
        // Once something broke, no further check runs, so the first break is the one reported.
        checkHook_ = rt_->scene().addHook(engine::FramePhase::EndOfFrame, [this](float) {
            if (!result_.broke) result_.broke = invariants_.check(*rt_);
        });
        // A script starts after the first frame, as a player first sees the game.
        rt_->frame(kFrame);
        // That first frame is not recorded as a wait. A replay steps it by itself in this same
        // place, and would otherwise run one frame late throughout.
        written_ = rt_->frameCount();
    }
    // The callbacks and hooks hold `this`. Members declared after rt_ are destroyed before it, so
    // they are unhooked first, and nothing the runtime does while it goes down can reach a member
    // already gone.
    void stop() {
        if (!rt_) return;
        rt_->pointer().onInput = nullptr;
        rt_->keys().onPress = nullptr;
        rt_->scene().removeHook(checkHook_);
        if (plantHook_) rt_->scene().removeHook(plantHook_);
        plantHook_ = 0;
    }
    void restart() {
        // What has to be read from the old runtime, its frame count and its store, is read before
        // the reset below. After endStep or add() there is nothing left to catch up, so this
        // writes no stray wait.
        catchUp();
        // The store goes with the runtime: what it holds is carried to the next start.
        engine::MemoryStore left;
        if (auto* store = dynamic_cast<engine::MemoryStore*>(&engine::Storage::get())) store->copyTo(left);
        // Keeps frame numbers running over the whole session: if the first start ended at 500,
        // frame 20 of the second is reported as 520.
        frameBase_ += rt_->frameCount();
        stop();
        rt_.reset();
        // Has to come before start(), which steps a frame and so already runs the checks on the
        // new game.
        invariants_.relaunched();
        start([&left] { left.copyTo(engine::Storage::get()); });
        // The next start's first frame belongs to it, as the first start's does.
        written_ = rt_ ? rt_->frameCount() : 0;
    }

    void catchUp() {
        // Turns the frames since the last record into one wait. If 10 frames are written and the
        // game stands at 16, a tap becomes "wait 6 frames, down". Two events on the same frame get
        // no wait between them.
        if (rt_->frameCount() > written_) current_.push_back(Act{Act::Kind::Wait, 0, 0, {}, rt_->frameCount() - written_});
        written_ = rt_->frameCount();
    }
    void add(Act a) {
        // The wait goes in first, so the act lands on the same frame when it is replayed.
        catchUp();
        current_.push_back(std::move(a));
        // Counts inputs and relaunches. Waits are pushed by catchUp and do not count.
        ++result_.events;
    }

    // Both references belong to the caller of playSession or replaySession.
    SessionResult& result_;
    const Plant& plant_;
    std::unique_ptr<engine::Runtime> rt_;
    Invariants invariants_;
    Step current_;
    // Frame count of the current start up to which the record is complete. It begins anew with
    // each start, unlike frameBase_.
    long written_ = 0;
    int plantHook_ = 0, checkHook_ = 0;
    uint64_t seed_ = 1;
    int launches_ = 0;
    long frameBase_ = 0;  // frames of the starts before this one
};

// The player's choices on one frame, weighted.
class Chooser {
public:
    // All choices come from this one generator, so a seed gives the same player again. Adding,
    // removing or reordering a draw changes what every seed plays. Found scripts are not touched
    // by that, since they hold the acts themselves.
    Chooser(Driver& d, uint64_t seed, const StartSave& save) : d_(d), rng_(seed * 0x9E3779B97F4A7C15ull + 1), save_(save) {
        newLevel();
        // Some players mostly play the level in front of them, some mostly poke around.
        static constexpr int focus[] = {25, 60, 150, 400};
        // Replaces the first weight. The other ten add up to 76, so the sensible choice comes up
        // in 25 of 101 steps for the least focused player (about 25%) and in 400 of 476 for the
        // most (about 84%).
        weights_[0] = focus[below(4)];
    }

    // Draws one kind of act and does it. A case that found something to do returns; one that found
    // nothing breaks out of the switch to the short wait at the end, so game time still passes.
    void step() {
        enum {
            Sensible,
            Tap,
            TapNamed,
            DragToTarget,
            DragAnywhere,
            HoldDrag,
            Key,
            WaitShort,
            WaitLong,
            WaitOut,
            Relaunch,
            kinds
        };
        int pick = std::discrete_distribution<int>(std::begin(weights_), std::end(weights_))(rng_);
        switch (pick) {
            case Sensible: sensible(); return;
            case Tap:
                // Half of these taps look at the front screen first, the other half take anything
                // that can be reached.
                if (tapOne(below(2) ? inFront() : tappables(*d_.runtime()))) return;
                break;
            case TapNamed:
                if (tapOne(named())) return;
                break;
            case DragToTarget:
                if (drag(true, 0)) return;
                break;
            case DragAnywhere:
                if (drag(false, 0)) return;
                break;
            // Held for a while, or until the customer's time runs out under the finger.
            case HoldDrag:
                // The sign tells drag which hold is meant: a positive number is a plain wait of 1
                // to 40 seconds, and -90 waits for an outcome screen, at most 90 seconds.
                if (drag(true, below(2) ? uniform(1.0f, 40.0f) : -90.0f)) return;
                break;
            case Key: key(); return;
            case WaitShort: wait(uniform(0.1f, 1.0f)); return;
            case WaitLong: wait(uniform(2.0f, 8.0f)); return;
            case WaitOut: wait(uniform(20.0f, 70.0f)); return;
            // The window shut at any moment, and the game started again.
            case Relaunch:
                d_.relaunch();
                // The run in hand belonged to the game just closed.
                newLevel();
                return;
        }
        wait(uniform(0.1f, 0.5f));  // nothing of that kind to do: a moment passes
    }

private:
    float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    // Gives 0 to n - 1 and needs n of at least 1, since an empty range is undefined. That is why
    // the callers test their lists for emptiness first.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // At least one frame, however short the time, so a wait cannot leave the game standing still.
    void wait(float seconds) { d_.frames(std::max(1L, std::lround(seconds / kFrame))); }

    // Picks the level the autoplayer is to go for and whether it uses power-ups. The choice goes
    // by the save the session began with, not by progress made since.
    void newLevel() {
        run_ = autoplay::LevelRun();
        run_.powerups = below(2) == 0;
        const bool bank = below(2) == 0;
        // The saved numbers can be one past the last level of their range, so they are capped to
        // it. A levelNumber of 5, if under the cap, gives below(6), thus a level from 0 to 5. A
        // fresh save has only the first level of either range.
        const int reached = bank ? std::min(save_.levelNumberTwo, tables::kLevelCount - 1)
                                 : std::min(save_.levelNumber, tables::kFirstBankLevel - 1);
        const int first = bank ? tables::kFirstBankLevel : 0;
        run_.level = save_.fresh ? first : first + below(reached - first + 1);
    }

    // What the autoplayer would do on this screen.
    void sensible() {
        // Up to two seconds of waiting for the screen to be ready count as one step.
        for (int tries = 0; tries < 20 && !d_.over(); ++tries)
            if (sensibleOnce()) return;
    }
    // The first strategy that knows the screen decides, and later ones are not asked even if it
    // found nothing to do. True means something was done; false, after a tenth of a second has
    // passed, lets sensible() look again, up to 20 times.
    bool sensibleOnce() {
        for (const autoplay::Strategy& s : autoplay::strategies()) {
            if (!s.sees(player())) continue;
            // A screen the autoplayer knows but where nothing is to be done yet: it waits.
            const bool acted = s.play(player(), run_);
            // Looked at even when nothing was done, so the next call starts with a new level and
            // not a finished run.
            if (run_.over) newLevel();
            if (!acted) wait(0.1f);
            return acted;
        }
        wait(0.1f);  // between screens: the next one is coming
        return false;
    }

    // What can be tapped on the screen in front (a player looks there first).
    std::vector<engine::SceneObject*> inFront() {
        std::vector<engine::SceneObject*> out;
        MenuManager* m = MenuManager::Instance();
        // Null when there is no menu manager, the stack is empty, or the top state has no live
        // copy. The list then stays empty and all tappables are returned.
        BaseMenu* front = m && !m->navigationStack.empty() ? m->liveCopy(m->navigationStack.back()) : nullptr;
        for (engine::SceneObject* o : tappables(*d_.runtime()))
            if (front && (o == &front->object() || o->isDescendantOf(&front->object()))) out.push_back(o);
        return out.empty() ? tappables(*d_.runtime()) : out;
    }

    // Taps aimed at buttons found by a word in the object's name, so common screens are reached
    // more often than by blind taps.
    std::vector<engine::SceneObject*> named() {
        std::vector<engine::SceneObject*> out;
        for (engine::SceneObject* o : tappables(*d_.runtime()))
            for (const char* word :
                 {"Pause", "Settings", "Store", "Home", "Restart", "Close", "Back", "Play", "Candy", "Icecream", "Buy", "Use"})
                if (o->name.find(word) != std::string::npos) {
                    // An object goes in once, even if two words fit, as in "BackHome". Twice in
                    // the list would make it twice as likely to be drawn.
                    out.push_back(o);
                    break;
                }
        return out;
    }

    // False means there was nothing to tap, which sends step() to its short wait.
    bool tapOne(const std::vector<engine::SceneObject*>& from) {
        if (from.empty()) return false;
        // The point is worked out once and the object not touched again: it may move or be gone by
        // the time the finger lifts.
        engine::Vec2 p = engine::rectCentre(*from[size_t(below(int(from.size())))]);
        d_.runtime()->pointer().pointerDown(p);
        // Held for 1 to 6 frames. If a break or a quit comes while the finger is down, it is not
        // lifted, as this game steps no further.
        d_.frames(1 + below(6));
        if (d_.over()) return true;
        d_.runtime()->pointer().pointerUp(p);
        d_.frames(1);
        return true;
    }

    // Moves one object from its centre to a drop target, or to a random point if none is wanted or
    // none is there. False only when nothing can be dragged. holdSeconds stops the finger halfway:
    // above 0 for that long, below 0 until an outcome screen, 0 not at all.
    bool drag(bool ontoTarget, float holdSeconds) {
        auto from = draggables(*d_.runtime());
        if (from.empty()) return false;
        engine::Vec2 a = engine::rectCentre(*from[size_t(below(int(from.size())))]);
        engine::Vec2 b;
        auto targets = ontoTarget ? dropTargets(*d_.runtime()) : std::vector<engine::SceneObject*>();
        if (!targets.empty()) {
            b = engine::rectCentre(*targets[size_t(below(int(targets.size())))]);
        } else {
            // Canvas points are measured from the middle, so they run from minus half to plus half
            // the size. Whole numbers keep the script lines short.
            engine::Vec2 half = d_.runtime()->scene().canvasSize() * 0.5f;
            b = {std::round(uniform(-half.x, half.x)), std::round(uniform(-half.y, half.y))};
        }
        // 6 to 19 moves with a frame after each, so the game sees the thing travel instead of
        // jump. With 7 moves the hold comes after the third.
        const int moves = 6 + below(14);
        d_.runtime()->pointer().pointerDown(a);
        d_.frames(1);
        for (int i = 1; i <= moves && !d_.over(); ++i) {
            d_.runtime()->pointer().pointerMove(a + (b - a) * (float(i) / float(moves)));
            d_.frames(1);
            // Held on the way: the game goes on under the finger.
            if (holdSeconds > 0 && i == moves / 2) wait(holdSeconds);
            if (holdSeconds < 0 && i == moves / 2) waitForOutcome(-holdSeconds);
        }
        if (d_.over()) return true;
        d_.runtime()->pointer().pointerUp(b);
        d_.frames(1);
        return true;
    }

    // Waits until save-me or another outcome screen comes up, at most SECONDS.
    void waitForOutcome(float seconds) {
        // Counted in session frames, the same count the loop below compares with.
        const long until = d_.frame() + std::lround(seconds / kFrame);
        // The over() test is needed for the loop to end: after a break or a quit frames() steps
        // nothing, so frame() would stand still below the limit.
        while (!d_.over() && d_.frame() < until) {
            MenuManager* m = MenuManager::Instance();
            // An empty stack counts as the main menu, which is no outcome, so the waiting goes on.
            const GameState top = m && !m->navigationStack.empty() ? m->navigationStack.back() : GameState::MainMenu;
            if (top == GameState::SaveMe || top == GameState::LevelFailed || top == GameState::LevelComplete) break;
            d_.frames(1);
        }
    }

    void key() {
        static const char* named[] = {"Enter", "Backspace", "Escape", "Up", "Down", "Left", "Right"};
        int k = below(7 + 26 + 10);
        // 43 keys, equally likely: 0 to 6 are the named ones, 7 to 32 the letters (7 is A, 32 is
        // Z), 33 to 42 the digits (33 is 0).
        std::string name = k < 7 ? named[k] : k < 33 ? std::string(1, char('A' + k - 7)) : std::string(1, char('0' + k - 33));
        d_.runtime()->keys().press(name);
        d_.frames(1);
    }

    Driver& d_;
    std::mt19937_64 rng_;
    // In the order of the enum in step(), one weight for each kind. A new kind needs its place in
    // both. The first value is overwritten by the constructor.
    int weights_[11] = {30, 24, 8, 10, 3, 8, 8, 8, 4, 2, 1};
    // The autoplayer's eyes on the game of the current start.
    autoplay::Player& player() {
        // The player is bound to one runtime, and a restart replaces that runtime, so a change in
        // the launch count calls for a new player. Launches count from 1, so the 0 in
        // playerLaunch_ matches none.
        if (!player_ || playerLaunch_ != d_.launches()) {
            player_ = std::make_unique<autoplay::Player>(*d_.runtime(), autoplay::Speed::Fast);
            playerLaunch_ = d_.launches();
        }
        return *player_;
    }
    std::unique_ptr<autoplay::Player> player_;
    int playerLaunch_ = 0;
    autoplay::LevelRun run_;
    // A copy of the save the session began with, read by newLevel.
    StartSave save_;
};

}  // namespace

// Pairs of key and value with spaces between, the form parse() reads back. The stars are joined by
// commas without spaces ("0,3,2"), since a space would end the value.
std::string StartSave::text() const {
    std::string s = "LevelNumber " + std::to_string(levelNumber) + " LevelNumberTwo " + std::to_string(levelNumberTwo) +
                    " Cash " + std::to_string(cash) + " Candies " + std::to_string(candies) + " Lollipop " +
                    std::to_string(lollipop) + " LevelStars ";
    for (size_t i = 0; i < stars.size(); ++i) s += (i ? "," : "") + std::to_string(stars[i]);
    return s;
}

std::optional<StartSave> StartSave::parse(const std::string& text) {
    StartSave s;
    // Only saves that are not fresh are written to a script, so a line that is there means
    // progress.
    s.fresh = false;
    std::istringstream in(text);
    std::string key, value;
    // Pairs may come in any order, and keys left out keep their defaults. If the star list is
    // empty, its key has no value, the read fails and the loop simply ends.
    while (in >> key >> value) {
        if (key == "LevelStars") {
            s.stars.clear();
            std::istringstream list(value);
            std::string n;
            while (std::getline(list, n, ',')) s.stars.push_back(std::atoi(n.c_str()));
            continue;
        }
        int v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
        if (key == "LevelNumber") s.levelNumber = v;
        else if (key == "LevelNumberTwo") s.levelNumberTwo = v;
        else if (key == "Cash") s.cash = v;
        else if (key == "Candies") s.candies = v;
        else if (key == "Lollipop") s.lollipop = v;
        else return std::nullopt;
    }
    return s;
}

// Writes into the store that is current at the time, so it must run when the new game's store is
// in place. Driver passes it to the boot as the fill step.
void StartSave::write() const {
    engine::KeyValueStore& store = engine::Storage::get();
    store.setInt("LevelNumber", levelNumber);
    store.setInt("LevelNumberTwo", levelNumberTwo);
    store.setInt("Cash", cash);
    store.setInt("Candies", candies);
    store.setInt("Lollipop", lollipop);
    // The total is worked out from the list, not kept in StartSave, so the two cannot disagree:
    // stars 0,3,2 store a total of 5.
    int total = 0;
    for (int s : stars) total += s;
    store.setInt("TotalStars", total);
    engine::ArrayPacker::setIntArray(store, "LevelStars", stars);
}

// Depends on the seed alone. runSessions calls it again for the script's header and must get the
// very save playSession used. It has its own generator, so changing the draws here leaves the
// Chooser's as they were.
StartSave saveFor(uint64_t seed) {
    std::mt19937_64 rng(seed ^ 0x5A5A5A5A5A5A5A5Aull);
    StartSave s;
    // One session in four plays on from progress, with coins to spend and no power-ups.
    if (std::uniform_int_distribution<int>(0, 3)(rng) != 0) return s;
    auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    s.fresh = false;
    s.levelNumber = between(1, tables::kFirstBankLevel);
    s.levelNumberTwo = between(tables::kFirstBankLevel + 1, tables::kLevelCount);
    s.cash = 5000;
    // Slots count from 1, hence one more than there are levels, with slot 0 left at 0. A
    // levelNumber of 3 fills slots 1 to 3. The second loop starts after kFirstBankLevel, the
    // highest slot the first can reach, so they do not overlap.
    s.stars.assign(tables::kLevelCount + 1, 0);
    for (int slot = 1; slot <= s.levelNumber; ++slot) s.stars[size_t(slot)] = between(1, 3);
    for (int slot = tables::kFirstBankLevel + 1; slot <= s.levelNumberTwo; ++slot) s.stars[size_t(slot)] = between(1, 3);
    return s;
}

SessionResult playSession(uint64_t seed, const Rules& rules, const std::function<void(const Step&)>& onStep) {
    SessionResult result;
    result.save = saveFor(seed);
    Driver d(seed, result.save, rules, result);
    if (!d.runtime()) return result;
    Chooser chooser(d, seed, result.save);
    // The frame limit is looked at between steps, so the last step may run past it.
    for (int i = 0; i < kStepsPerSession && !d.over() && d.frame() < kSessionFrames; ++i) {
        chooser.step();
        result.steps.push_back(d.endStep());
        // Called after the step is closed, also for the one that broke something, so the listener
        // gets what the result gets.
        if (onStep) onStep(result.steps.back());
    }
    d.finish();
    return result;
}

// Takes the save as given, not from saveFor, as a script may carry its own. The returned steps are
// recorded anew and end where the break came, so they can be fewer than those passed in.
SessionResult replaySession(uint64_t seed, const StartSave& save, const std::vector<Step>& steps, const Rules& rules) {
    SessionResult result;
    result.save = save;
    Driver d(seed, save, rules, result);
    if (!d.runtime()) return result;
    for (const Step& s : steps) {
        if (d.over()) break;
        for (const Act& a : s) {
            // A quit in the middle of a step drops the rest of that step. endStep then restarts
            // the game, and the next step plays in the new one.
            if (d.over()) break;
            d.apply(a);
        }
        result.steps.push_back(d.endStep());
    }
    d.finish();
    return result;
}

// Must stay a pair with readScript: replays hand their steps to the parent as this text. The seed
// line comes first whatever is passed, and runSessions relies on that when it cuts it off. Break
// and save are written as "#" lines.
std::string scriptText(uint64_t seed, const StartSave& save, const std::vector<Step>& steps, const std::optional<Break>& broke) {
    std::string out = "seed " + std::to_string(seed) + "\n";
    if (broke)
        out += "# monkey break: " + broke->invariant + ": " + broke->message + " (frame " + std::to_string(broke->frame) + ")\n";
    if (!save.fresh) out += "# monkey save: " + save.text() + "\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        out += "# step " + std::to_string(i + 1) + "\n";
        for (const Act& a : steps[i]) {
            switch (a.kind) {
                case Act::Kind::Down: out += "pointer down " + number(a.x) + " " + number(a.y) + "\n"; break;
                case Act::Kind::Move: out += "pointer move " + number(a.x) + " " + number(a.y) + "\n"; break;
                case Act::Kind::Up: out += "pointer up " + number(a.x) + " " + number(a.y) + "\n"; break;
                case Act::Kind::Cancel: out += "pointer cancel\n"; break;
                case Act::Kind::Press: out += "press " + a.key + "\n"; break;
                case Act::Kind::Wait: out += engine::SessionRecorder::waitLines(a.frames); break;
                case Act::Kind::Relaunch: out += "relaunch\n"; break;
            }
        }
    }
    return out;
}

// Gives nothing only for a line it cannot take, with file and line number in *error if one was
// passed. Empty text is a valid script without steps.
std::optional<ReadScript> readScript(const std::string& text, const std::string& file, std::string* error) {
    ReadScript r;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) -> std::optional<ReadScript> {
        if (error) *error = file + ":" + std::to_string(n) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error matches the file.
        ++n;
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        if (verb == "#") {
            std::string what;
            words >> what;
            // The marks matter for replay, not just for reading: a quit game is restarted only at
            // the end of a step. The number after the word is not read.
            if (what == "step") r.steps.emplace_back();
            if (what == "monkey") {
                std::string kind, rest;
                words >> kind;
                std::getline(words, rest);
                if (kind == "save:") {
                    auto save = StartSave::parse(rest);
                    if (!save) return fail("the save line cannot be read");
                    r.save = *save;
                }
            }
            continue;
        }
        if (verb[0] == '#') continue;
        // A script without marks gets one step that holds all its acts. This also makes sure
        // steps.back() exists below.
        if (r.steps.empty() && verb != "seed") r.steps.emplace_back();
        if (verb == "seed") {
            if (!(words >> r.seed)) return fail("seed needs a number");
        } else if (verb == "wait") {
            double seconds = 0;
            if (!(words >> seconds) || seconds < 0) return fail("wait needs seconds");
            // Rounded, not cut off, since the division can come out just under a whole frame.
            r.steps.back().push_back(Act{Act::Kind::Wait, 0, 0, {}, std::lround(seconds / double(kFrame))});
        } else if (verb == "relaunch") {
            r.steps.back().push_back(Act{Act::Kind::Relaunch, 0, 0, {}, 0});
        } else if (verb == "press") {
            std::string key;
            if (!(words >> key)) return fail("press needs a key");
            // The key may stand in quotes: "Enter" with them is 7 characters, and the 5 in the
            // middle are kept.
            if (key.size() >= 2 && key.front() == '"') key = key.substr(1, key.size() - 2);
            r.steps.back().push_back(Act{Act::Kind::Press, 0, 0, key, 0});
        } else if (verb == "pointer") {
            std::string phase;
            words >> phase;
            Act a;
            if (phase == "cancel") a.kind = Act::Kind::Cancel;
            else {
                // Wait stands for "no such phase" here, as no pointer line can mean it, and the
                // test below turns it into an error.
                a.kind = phase == "down"   ? Act::Kind::Down
                         : phase == "move" ? Act::Kind::Move
                         : phase == "up"   ? Act::Kind::Up
                                           : Act::Kind::Wait;
                if (a.kind == Act::Kind::Wait || !(words >> a.x >> a.y))
                    return fail("pointer needs down, move or up and a point");
            }
            r.steps.back().push_back(a);
        } else {
            // Stops at an unknown verb instead of skipping it, because a script played with a line
            // left out would be a different session.
            return fail("the random player replays pointer, press, wait and relaunch lines only, not \"" + verb + "\"");
        }
    }
    return r;
}

}  // namespace app::monkey

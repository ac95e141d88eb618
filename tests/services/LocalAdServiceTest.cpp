/*
 * Drives the local ad network with short timings and checks what it reports, in which order and on
 * which thread. A recorder is installed as the event handler before initialize, the network
 * answers from its own thread, and the test polls the recorder until the awaited event is there.
 * Network state such as the ad on screen is read directly from the test thread once that event has
 * arrived. One test puts a main thread queue between network and handler instead, so that its
 * handler runs at a drain.
 */
#include "services/LocalAdService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/device/DeviceTestSupport.h"

namespace {

using devicetest::drainUntil;
using devicetest::waitUntil;
using Type = engine::AdEvent::Type;
using namespace std::chrono_literals;

// With no latency and a show of 20 ms, a full load and show passes quickly. Tests that need a
// longer window change single fields of the returned copy.
services::LocalAdNetworkSettings fast() {
    services::LocalAdNetworkSettings s;
    s.latencySeconds = 0.0;
    s.showSeconds = 0.02;
    return s;
}

// Collects events as the network reports them, on whatever thread that is.
class Recorder {
public:
    // The event and its thread id are pushed under one lock, so both vectors stay the same length
    // and index i in one belongs to index i in the other.
    engine::AdEventHandler handler() {
        return [this](const engine::AdEvent& e) {
            std::lock_guard lock(mutex_);
            events_.push_back(e);
            threads_.push_back(std::this_thread::get_id());
        };
    }
    // Counts from the start of the recording, not from this call: an event that has already come
    // satisfies the wait at once. To wait for a second load, ask for 2 occurrences.
    bool waitFor(Type type, size_t occurrences = 1) {
        return waitUntil([&] { return count(type) >= occurrences; });
    }
    // Lets one code path wait for success or failure, since which of the two comes depends on the
    // settings under test.
    bool waitForAny(std::initializer_list<Type> types) {
        return waitUntil([&] {
            for (Type t : types)
                if (count(t) > 0) return true;
            return false;
        });
    }
    // Takes the lock itself, so the wait predicates call it without holding the mutex, which is
    // not recursive.
    size_t count(Type type) const {
        std::lock_guard lock(mutex_);
        size_t n = 0;
        for (const auto& e : events_) n += e.type == type;
        return n;
    }
    // Hands out a copy, so a test can walk the events without a lock while the network thread goes
    // on appending.
    std::vector<engine::AdEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Leaves the locking to events(). Taking the mutex here as well would lock it twice on one
    // thread.
    std::vector<Type> types() const {
        std::vector<Type> t;
        for (const auto& e : events()) t.push_back(e.type);
        return t;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    // Mutable because the const readers have to lock it too.
    mutable std::mutex mutex_;
    std::vector<engine::AdEvent> events_;
    std::vector<std::thread::id> threads_;
};

// Turns a sequence into readable names for the failure message of the table test below.
std::string describe(const std::vector<Type>& types) {
    std::string s;
    for (Type t : types) s += std::string(engine::adEventTypeName(t)) + ", ";
    return s;
}

TEST(LocalAdService, ReportsFromItsOwnThreadNeverTheCallers) {
    services::LocalAdService service(fast(), fast());
    auto& network = service.local(engine::AdNetworkSlot::Secondary);
    Recorder recorder;
    network.setEventHandler(recorder.handler());

    network.initialize({"game", true});
    network.load(engine::AdKind::Rewarded, "secondary-rewarded");
    ASSERT_TRUE(recorder.waitFor(Type::Loaded));
    auto events = recorder.events();
    // Load is called without waiting for initialization, yet its answer comes second. Nothing is
    // shown, so there is no third event to expect.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::InitializationComplete);
    EXPECT_EQ(events[0].network, engine::AdNetworkSlot::Secondary);
    EXPECT_EQ(events[1].unit, "secondary-rewarded");
    for (auto id : recorder.threads()) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, network.reportingThread());
    }
}

// One row of the table. The tweak is a plain function pointer, so the lambdas in the rows cannot
// capture anything, and the expected list is the whole sequence in order, not a subset.
struct FlowCase {
    const char* name;
    void (*tweak)(services::LocalAdNetworkSettings&);
    engine::AdKind kind;
    bool canShowOnceLoaded;
    std::vector<Type> expected;
};

// Each case: initialize, load one ad, show it when the load has answered, and wait
// until the show is over.
TEST(LocalAdService, SettingsDecideHowLoadsAndShowsAnswer) {
    // The reward sits between the start and the completion of a rewarded show and drops out when
    // the video is not watched to the end. A show that fails ends the sequence with ShowFailed and
    // has no Closed after it.
    const FlowCase cases[] = {
        {"interstitial",
         [](auto&) {},
         engine::AdKind::Interstitial,
         true,
         {Type::InitializationComplete, Type::Loaded, Type::ShowStarted, Type::ShowCompleted, Type::Closed}},
        {"rewarded watched",
         [](auto&) {},
         engine::AdKind::Rewarded,
         true,
         {Type::InitializationComplete, Type::Loaded, Type::ShowStarted, Type::RewardEarned, Type::ShowCompleted, Type::Closed}},
        {"rewarded skipped",
         [](auto& s) { s.watchedToEnd = false; },
         engine::AdKind::Rewarded,
         true,
         {Type::InitializationComplete, Type::Loaded, Type::ShowStarted, Type::ShowCompleted, Type::Closed}},
        {"no fill",
         [](auto& s) { s.fill = false; },
         engine::AdKind::Interstitial,
         false,
         {Type::InitializationComplete, Type::FailedToLoad, Type::ShowFailed}},
        {"initialization fails",
         [](auto& s) { s.initializes = false; },
         engine::AdKind::Rewarded,
         false,
         {Type::InitializationFailed, Type::FailedToLoad, Type::ShowFailed}},
        {"loaded but not showable",
         [](auto& s) { s.canShowLoaded = false; },
         engine::AdKind::Interstitial,
         false,
         {Type::InitializationComplete, Type::Loaded, Type::ShowFailed}},
        {"show fails",
         [](auto& s) { s.showFails = true; },
         engine::AdKind::Rewarded,
         true,
         {Type::InitializationComplete, Type::Loaded, Type::ShowFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = fast();
        // The 10 ms replace the zero of fast(), so that initialization is still pending when the
        // load is asked for.
        settings.latencySeconds = 0.01;
        settings.rewardAmount = 25;
        settings.rewardType = "gems";
        // Runs after the common values are set, so a row can override them. The tweaked settings
        // are read again below to work out the expected completion.
        c.tweak(settings);
        services::LocalAdNetwork network(engine::AdNetworkSlot::Primary, settings);
        Recorder recorder;
        network.setEventHandler(recorder.handler());

        network.initialize({"app", false});
        // Asked for before initialization completes: it waits for it.
        engine::AdId ad = network.load(c.kind, "unit-1");
        ASSERT_TRUE(recorder.waitForAny({Type::Loaded, Type::FailedToLoad}));
        EXPECT_EQ(network.canShow(ad), c.canShowOnceLoaded);
        // Called even when canShow said no: the rows without a showable ad expect the ShowFailed
        // that this call provokes.
        network.show(ad);
        // Closed or ShowFailed is the last entry in each expected list, so the recording can be
        // compared as a whole once one of them is in.
        ASSERT_TRUE(recorder.waitForAny({Type::Closed, Type::ShowFailed}));
        EXPECT_EQ(recorder.types(), c.expected) << describe(recorder.types());
        EXPECT_FALSE(network.canShow(ad)) << "an ad is shown once";
        EXPECT_EQ(network.adOnScreen(), 0u);

        for (const auto& e : recorder.events()) {
            if (e.type == Type::RewardEarned) {
                EXPECT_EQ(e.rewardAmount, 25);
                EXPECT_EQ(e.rewardType, "gems");
            }
            if (e.type == Type::ShowCompleted) {
                EXPECT_EQ(e.completion, settings.watchedToEnd ? engine::AdCompletion::Completed : engine::AdCompletion::Skipped);
            }
            if (e.type == Type::FailedToLoad || e.type == Type::ShowFailed) {
                EXPECT_FALSE(e.error.empty());
            }
            // An event with ad 0 names no ad, so id and kind are compared just for the others.
            if (e.ad != 0) {
                EXPECT_EQ(e.ad, ad);
                EXPECT_EQ(e.kind, c.kind);
            }
        }
    }
}

TEST(LocalAdService, AnAdOnScreenBlocksASecondShowAndADestroyedAdReportsNothingMore) {
    auto settings = fast();
    // The first ad has to be still up while the second show is refused and the first is destroyed,
    // so 200 ms replace the usual 20.
    settings.showSeconds = 0.2;
    services::LocalAdNetwork network(engine::AdNetworkSlot::Primary, settings);
    Recorder recorder;
    network.setEventHandler(recorder.handler());
    network.initialize({"app", false});
    engine::AdId first = network.load(engine::AdKind::Rewarded, "r");
    engine::AdId second = network.load(engine::AdKind::Interstitial, "i");
    ASSERT_TRUE(recorder.waitFor(Type::Loaded, 2));

    network.show(first);
    // The first ad holds the screen, so this show is answered with ShowFailed and the ad on screen
    // stays the first one.
    network.show(second);
    ASSERT_TRUE(recorder.waitFor(Type::ShowFailed));
    EXPECT_EQ(network.adOnScreen(), first);
    network.destroy(first);
    EXPECT_EQ(network.adOnScreen(), 0u);
    // Outlasts the 200 ms show. Had destroy left it running, its reward and close would have been
    // recorded by now, which gives the zero counts below their meaning.
    std::this_thread::sleep_for(300ms);

    EXPECT_EQ(recorder.count(Type::RewardEarned), 0u);
    EXPECT_EQ(recorder.count(Type::Closed), 0u);
    EXPECT_TRUE(network.canShow(second)) << "the refused ad stays loaded";
}

TEST(LocalAdService, ALoadBeforeInitializeFailsAndBannersShowAndHide) {
    services::LocalAdNetwork network(engine::AdNetworkSlot::Secondary, fast());
    Recorder recorder;
    network.setEventHandler(recorder.handler());

    // Without an initialize call there is nothing to wait for, so the load fails instead of being
    // held back as it is while initialization is pending.
    network.load(engine::AdKind::Interstitial, "early");
    ASSERT_TRUE(recorder.waitFor(Type::FailedToLoad));
    EXPECT_NE(recorder.events()[0].error.find("not initialized"), std::string::npos);

    network.initialize({"game", true});
    engine::AdId banner = network.loadBanner("b", engine::BannerPosition::TopLeft, engine::BannerSize::Box);
    ASSERT_TRUE(recorder.waitFor(Type::Loaded));
    // Loading a banner does not put it up; that takes a show call.
    EXPECT_FALSE(network.isBannerVisible(banner));
    network.show(banner);
    ASSERT_TRUE(recorder.waitFor(Type::ShowStarted));
    EXPECT_TRUE(network.isBannerVisible(banner));
    EXPECT_EQ(network.adOnScreen(), 0u) << "a banner is not full-screen";
    network.hideBanner(banner);
    EXPECT_FALSE(network.isBannerVisible(banner));
    // Hiding keeps the banner loaded, so it can be shown again, unlike a full-screen ad, which is
    // spent after one show.
    EXPECT_TRUE(network.canShow(banner));
}

TEST(LocalAdService, ARewardReachesTheMainThreadOnlyAtDrain) {
    services::LocalAdService service(fast(), fast());
    auto& network = service.primary();
    engine::MainThreadQueue queue;
    int coins = 0;
    std::thread::id paidOn;
    engine::AdId ad = 0;
    bool loaded = false;
    // The handler body runs inside the queue's drain on the test thread, so loaded, coins and
    // paidOn need no lock.
    network.setEventHandler(engine::deliverOn(queue, [&](const engine::AdEvent& e) {
        if (e.type == Type::Loaded) loaded = true;
        if (e.type == Type::RewardEarned) {
            coins += e.rewardAmount;
            paidOn = std::this_thread::get_id();
        }
    }));
    network.initialize({"app", false});
    ad = network.load(engine::AdKind::Rewarded, "r");
    // The wait has to drain as it goes, because loaded changes only when the queue runs the
    // handler.
    ASSERT_TRUE(drainUntil(queue, [&] { return loaded; }));

    network.show(ad);
    // This wait does not drain, so the four reports pile up while coins stays 0.
    ASSERT_TRUE(waitUntil([&] { return queue.pending() >= 4; }));  // started, reward, completed, closed
    EXPECT_EQ(coins, 0);
    queue.drain();
    // The settings leave rewardAmount untouched, so 10 is its default.
    EXPECT_EQ(coins, 10);
    EXPECT_EQ(paidOn, std::this_thread::get_id());
}

}  // namespace

namespace {

TEST(LocalAdService, AnAdThePlayerClosesEndsOnlyWhenClosedAndPaysOnlyWhenWatched) {
    // A new network and recorder per pass let the counts start from zero.
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        services::LocalAdNetworkSettings s = fast();
        s.playerCloses = true;
        services::LocalAdNetwork net(engine::AdNetworkSlot::Primary, s);
        Recorder r;
        net.setEventHandler(r.handler());
        net.initialize({});
        engine::AdId ad = net.load(engine::AdKind::Rewarded, "unit");
        ASSERT_TRUE(r.waitFor(Type::Loaded));
        net.show(ad);
        ASSERT_TRUE(r.waitFor(Type::ShowStarted));
        std::this_thread::sleep_for(60ms);  // well past showSeconds
        EXPECT_EQ(net.adOnScreen(), ad) << "it waits for the player";
        EXPECT_EQ(net.onScreenKind(), engine::AdKind::Rewarded);

        // The argument decides the outcome: true earns the reward and reports Completed, false
        // reports Skipped and pays nothing.
        net.closeOnScreen(watched);
        ASSERT_TRUE(r.waitFor(Type::Closed));
        EXPECT_EQ(net.adOnScreen(), 0u);
        EXPECT_EQ(net.onScreenKind(), std::nullopt);
        EXPECT_EQ(r.count(Type::RewardEarned), watched ? 1u : 0u);
        for (const auto& e : r.events()) {
            if (e.type == Type::ShowCompleted) {
                EXPECT_EQ(e.completion, watched ? engine::AdCompletion::Completed : engine::AdCompletion::Skipped);
            }
        }
    }
}

}  // namespace

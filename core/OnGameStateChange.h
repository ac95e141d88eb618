#pragma once
// The state-change event: a multicast callback taking the new top state.
// Subscribing and unsubscribing publish a new immutable handler list with a
// compare-and-swap loop, so a raise that is running keeps the list it started
// with and never sees one half changed. Replaced lists are kept until the event
// goes away (a raise may still be walking one); subscriptions are few, so that
// costs next to nothing.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/GameState.h"

class OnGameStateChange {
public:
    using Handler = std::function<void(GameState)>;
    using HandlerId = std::uint64_t;

    OnGameStateChange() = default;
    ~OnGameStateChange();
    OnGameStateChange(const OnGameStateChange&) = delete;
    OnGameStateChange& operator=(const OnGameStateChange&) = delete;

    // A handler's place in the event: it is taken off when the handle goes or is reset,
    // and outliving the event is harmless.
    class Subscription {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription(Subscription&& o) noexcept : event_(std::move(o.event_)), id_(o.id_) { o.id_ = 0; }
        Subscription& operator=(Subscription&& o) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

        void reset();
        bool active() const { return id_ != 0 && !event_.expired(); }

    private:
        friend class OnGameStateChange;
        std::weak_ptr<OnGameStateChange* const> event_;
        std::uint64_t id_ = 0;
    };

    // Adds a handler after the others for as long as the handle lives.
    [[nodiscard]] Subscription listen(Handler handler);

    // Adds a handler after the others; the id takes it off again.
    HandlerId subscribe(Handler handler);
    // False when no handler has that id (already gone).
    bool unsubscribe(HandlerId id);

    // Calls every handler in subscription order. A handler that throws ends the
    // raise there, and the fault goes to the caller.
    void invoke(GameState state) const;

    size_t handlerCount() const;

private:
    struct Entry {
        HandlerId id;
        Handler fn;
    };
    struct List {
        std::vector<Entry> entries;
        mutable const List* retiredNext = nullptr;  // only the chain of replaced lists uses it
    };

    // Swaps in the list that `edit` makes from the current one; false when edit declines.
    template <class Edit>
    bool publish(Edit edit);
    void retire(const List* old);

    // Handles reach the event through this; it dies with the event.
    std::shared_ptr<OnGameStateChange* const> self_ = std::make_shared<OnGameStateChange* const>(this);
    std::atomic<const List*> list_{nullptr};
    std::atomic<const List*> retired_{nullptr};
    std::atomic<HandlerId> nextId_{1};
};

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

    std::atomic<const List*> list_{nullptr};
    std::atomic<const List*> retired_{nullptr};
    std::atomic<HandlerId> nextId_{1};
};

#pragma once
// The state-change event: a multicast callback taking the new top state. It is raised
// and listened to on the main thread only. A raise walks the list as it was when the
// raise began, so a handler may subscribe or unsubscribe (itself or another) meanwhile.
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

    size_t handlerCount() const { return list_->size(); }

private:
    struct Entry {
        HandlerId id;
        Handler fn;
    };
    using List = std::vector<Entry>;

    // A change makes a new list; a raise under way keeps the one it holds.
    std::shared_ptr<const List> list_ = std::make_shared<const List>();
    // Handles reach the event through this; it dies with the event.
    std::shared_ptr<OnGameStateChange* const> self_ = std::make_shared<OnGameStateChange* const>(this);
    HandlerId nextId_ = 1;
};

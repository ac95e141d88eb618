/*
 * Raises a state change over lists that are replaced, not edited: each subscribe or unsubscribe
 * copies the vector and swaps the pointer, while invoke holds the one it began with. A handler
 * removed during a raise is therefore still called in it, and one added waits for the next.
 */
#include "core/OnGameStateChange.h"

#include <algorithm>

OnGameStateChange::HandlerId OnGameStateChange::subscribe(Handler handler) {
    HandlerId id = nextId_++;
    auto next = std::make_shared<List>(*list_);
    next->push_back({id, std::move(handler)});
    list_ = std::move(next);
    return id;
}

bool OnGameStateChange::unsubscribe(HandlerId id) {
    auto at = std::find_if(list_->begin(), list_->end(), [id](const Entry& e) { return e.id == id; });
    if (at == list_->end()) return false;
    auto next = std::make_shared<List>(*list_);
    next->erase(next->begin() + (at - list_->begin()));
    list_ = std::move(next);
    return true;
}

OnGameStateChange::Subscription OnGameStateChange::listen(Handler handler) {
    Subscription s;
    s.id_ = subscribe(std::move(handler));
    s.event_ = self_;
    return s;
}

void OnGameStateChange::Subscription::reset() {
    // Ids start at 1, so 0 marks an empty handle.
    if (id_ == 0) return;
    if (auto event = event_.lock()) (*event)->unsubscribe(id_);
    event_.reset();
    id_ = 0;
}

OnGameStateChange::Subscription& OnGameStateChange::Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        // The handler held so far is taken off first; otherwise it would stay subscribed with no
        // handle to remove it.
        reset();
        event_ = std::move(o.event_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

void OnGameStateChange::invoke(GameState state) const {
    std::shared_ptr<const List> held = list_;  // the list as it is now, whatever the handlers change
    for (const Entry& e : *held) e.fn(state);
}

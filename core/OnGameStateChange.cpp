#include "core/OnGameStateChange.h"

#include <memory>

OnGameStateChange::~OnGameStateChange() {
    delete list_.load();
    const List* r = retired_.load();
    while (r) {
        const List* next = r->retiredNext;
        delete r;
        r = next;
    }
}

template <class Edit>
bool OnGameStateChange::publish(Edit edit) {
    const List* current = list_.load(std::memory_order_acquire);
    for (;;) {
        auto next = std::make_unique<List>();
        if (current) next->entries = current->entries;
        if (!edit(next->entries)) return false;
        if (list_.compare_exchange_weak(current, next.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
            next.release();
            retire(current);
            return true;
        }
        // Someone else published first: `current` now holds their list; edit that one.
    }
}

void OnGameStateChange::retire(const List* old) {
    if (!old) return;
    const List* head = retired_.load(std::memory_order_relaxed);
    do {
        old->retiredNext = head;
    } while (!retired_.compare_exchange_weak(head, old, std::memory_order_release, std::memory_order_relaxed));
}

OnGameStateChange::HandlerId OnGameStateChange::subscribe(Handler handler) {
    HandlerId id = nextId_.fetch_add(1, std::memory_order_relaxed);
    publish([&](std::vector<Entry>& entries) {
        entries.push_back({id, handler});
        return true;
    });
    return id;
}

OnGameStateChange::Subscription OnGameStateChange::listen(Handler handler) {
    Subscription s;
    s.id_ = subscribe(std::move(handler));
    s.event_ = self_;
    return s;
}

void OnGameStateChange::Subscription::reset() {
    if (id_ == 0) return;
    if (auto event = event_.lock()) (*event)->unsubscribe(id_);
    event_.reset();
    id_ = 0;
}

OnGameStateChange::Subscription& OnGameStateChange::Subscription::operator=(Subscription&& o) noexcept {
    if (this != &o) {
        reset();
        event_ = std::move(o.event_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

bool OnGameStateChange::unsubscribe(HandlerId id) {
    return publish([&](std::vector<Entry>& entries) {
        return std::erase_if(entries, [id](const Entry& e) { return e.id == id; }) > 0;
    });
}

void OnGameStateChange::invoke(GameState state) const {
    const List* list = list_.load(std::memory_order_acquire);
    if (!list) return;
    for (const Entry& e : list->entries) e.fn(state);
}

size_t OnGameStateChange::handlerCount() const {
    const List* list = list_.load(std::memory_order_acquire);
    return list ? list->entries.size() : 0;
}

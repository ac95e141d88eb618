/*
 * Names ad events and kinds as text, and moves event handling from the reporting thread to a
 * queue.
 */
#include "engine/device/AdService.h"

namespace engine {

const char* adEventTypeName(AdEvent::Type type) {
    switch (type) {
        case AdEvent::Type::InitializationComplete: return "initialization complete";
        case AdEvent::Type::InitializationFailed: return "initialization failed";
        case AdEvent::Type::Loaded: return "loaded";
        case AdEvent::Type::FailedToLoad: return "failed to load";
        case AdEvent::Type::ShowStarted: return "show started";
        case AdEvent::Type::ShowFailed: return "show failed";
        case AdEvent::Type::ShowCompleted: return "show completed";
        case AdEvent::Type::Closed: return "closed";
        case AdEvent::Type::RewardEarned: return "reward earned";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Banner: return "banner";
    }
    return "?";
}

AdEventHandler deliverOn(MainThreadQueue& queue, AdEventHandler handler) {
    // An empty handler stays empty; wrapped, it would throw std::bad_function_call when the queue
    // ran it.
    if (!handler) return {};
    auto shared = std::make_shared<AdEventHandler>(std::move(handler));
    // The event is copied because the reference may be gone when the task runs; queue is held by
    // reference and must outlive the returned handler.
    return [&queue, shared](const AdEvent& event) { queue.post([shared, event] { (*shared)(event); }); };
}

}  // namespace engine

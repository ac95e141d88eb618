/*
 * Keeps one replaceable set of ad callbacks and forwards the screens' requests to it.
 */
#include "services/AdRequests.h"

#include <utility>

namespace ads {

namespace {
Requests& installed() {
    static Requests r;
    return r;
}
}  // namespace

void install(Requests requests) { installed() = std::move(requests); }

void uninstall() { installed() = {}; }

void ShowGenericVideoAd() {
    // Calling an empty std::function throws, so a request without a handler is dropped instead.
    if (installed().interstitial) installed().interstitial();
}

void ShowRewardedVideAdGeneric(RewardAction action) {
    if (installed().rewarded) installed().rewarded(std::move(action));
}

}  // namespace ads

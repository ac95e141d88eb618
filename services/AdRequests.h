#pragma once
// How screens ask for adverts without knowing who serves them. The ad wrapper installs
// itself here; until one is installed (and in tests that install none) an interstitial
// request does nothing and a rewarded request never pays, as when no ad is ready.
#include <functional>

namespace ads {

using RewardAction = std::function<void()>;

struct Requests {
    // Show an interstitial if one is ready; never blocks.
    std::function<void()> interstitial;
    // Show a rewarded video; call the action once, on the main thread, when the reward is earned.
    std::function<void(RewardAction)> rewarded;
};

void install(Requests requests);
void uninstall();

void ShowGenericVideoAd();
void ShowRewardedVideAdGeneric(RewardAction action);

}  // namespace ads

#pragma once
// What things cost and what a level pays, in one place: the store, the level target,
// the game manager's reward and the level-complete stars read these.
namespace economy {

// Coins for one power-up, in the store and on the level target alike.
inline constexpr int kCandyPrice = 80;
inline constexpr int kIceCreamPrice = 150;

// The coins a finished level's reward adds: a whole number from the first to the last.
inline constexpr int kRewardCoinsLeast = 25;
inline constexpr int kRewardCoinsMost = 74;

// A level's score (what is left of its customers' timers, in per cent) earns three stars
// from the first figure, two from the second, else one.
inline constexpr int kThreeStarScore = 70;
inline constexpr int kTwoStarScore = 40;

}  // namespace economy

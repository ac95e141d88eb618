#pragma once
// Guided first times: the first level of each family walks the player through every
// step with a hand from the thing to where it goes, and so does the first time each
// bank service comes up; after that the lighter marks of the later levels are all the
// help there is. The services a player has carried out are saved ("ServicesLearned",
// one bit per activity number), so a guide is not shown again after a restart.
namespace guidance {

// Off with --no-guides: the game is played with the lighter marks alone.
bool enabled();
void setEnabled(bool on);

// The first level of the cash machine family (0) and of the bank family (20).
bool guidesWholeLevel(int level);
// A bank service (its activity number, 1-6) not yet carried out by this player.
bool isNew(int activityNumber);
// The service was carried out to its receipt.
void learned(int activityNumber);
// Every service new again (a fresh save does this by having no key).
void forgetAll();

}  // namespace guidance

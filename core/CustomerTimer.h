#pragma once
// The customer timer as the playing screens see it: they start it when a customer
// reaches the counter or the machine, stop it when the customer is served, and give it
// their counts. The HUD is the one that draws it; the modes reach it through the game
// session (GameSession::timer), so no mode depends on a screen.
#include "engine/base/Ref.h"

namespace engine {
class Image;
}

class CustomerTimer {
public:
    virtual ~CustomerTimer() = default;
    // A customer is there: the bar fills and drains once a second.
    virtual void StartTimer() = 0;
    // The customer is served: what is left of the bar counts towards the level's score.
    virtual void StopTimer() = 0;
    // The counts of the playing screen, at its start and after each customer.
    virtual void UpdateHUD(int customers, int customerTime) = 0;
    // The computer screen's own timer image shows the bar while that screen is open;
    // stopMirroring lets go of that image (another one stays).
    virtual void mirrorInto(const engine::Ref<engine::Image>& image) = 0;
    virtual void stopMirroring(const engine::Image* image) = 0;
};

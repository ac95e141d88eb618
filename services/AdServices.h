#pragma once
// Where the game's ad and consent components find their services: the local
// stand-ins of this build unless something else was installed (tests, a front end
// with real networks). Main thread only.
#include <memory>

#include "engine/device/AdService.h"
#include "engine/device/ConsentService.h"

class AdServices {
public:
    // The installed services, created from the deployment settings on first use.
    static engine::AdService& ads();
    static engine::ConsentService& consent();

    // Replaces the services; nullptr goes back to the stand-ins on next use.
    static void install(std::shared_ptr<engine::AdService> ads, std::shared_ptr<engine::ConsentService> consent);
    // The services in use, or nullptr before first use (the stand-in ad cards ask).
    static std::shared_ptr<engine::AdService> installedAds();
};

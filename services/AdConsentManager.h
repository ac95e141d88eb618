#pragma once
// Asks the consent service whether ads may be requested and starts the primary ad
// network once they may. The service answers on its own thread; its answers are
// handed to the main thread before anything else happens.
#include "engine/device/ConsentService.h"
#include "engine/scene/Reflect.h"

class AdConsentManager : public engine::Component {
    TR_COMPONENT(AdConsentManager)
public:
    // The debug settings sent with every consent information update.
    engine::ConsentRequest debugSettings;

    void onStart() override;
    bool wantsUpdate() const override { return false; }

private:
    void startAds();
    void formDone(const std::string& error);
    void updateDone(const std::string& error);
};

/*
 * Decides at start whether the primary ad network may be initialised. If the service does not
 * allow requests yet but has a form, the work becomes a chain: the form, then an information
 * update, then another check. Each answer passes through onMain, which moves it to the main thread
 * and drops it if this component is gone.
 */
#include "services/AdConsentManager.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "services/AdServices.h"
#include "services/admanager.h"

TR_REFLECT(AdConsentManager, engine::Component) {}

namespace {
// A callback of the service, run on the main thread while the manager is still there.
engine::ConsentDone onMain(AdConsentManager* manager, void (AdConsentManager::*then)(const std::string&)) {
    // A handle instead of the raw pointer, because the component may be destroyed before the
    // service answers.
    engine::Ref<AdConsentManager> self(manager);
    return [self, then](const std::string& error) {
        // The error text is captured by value, since the service's string need not last until the
        // queue runs.
        engine::MainThreadQueue::main().post([self, then, error] {
            if (AdConsentManager* m = self.get()) (m->*then)(error);
        });
    };
}
}  // namespace

void AdConsentManager::onStart() {
    debugSettings.debugGeography = engine::ConsentDebugGeography::EuropeanEconomicArea;
    debugSettings.testDeviceIds = {""};
    debugSettings.underAgeOfConsent = false;

    engine::ConsentService& consent = AdServices::consent();
    // An earlier answer that already permits ads skips the form.
    if (consent.canRequestAds()) {
        startAds();
    } else if (consent.isConsentFormAvailable()) {
        consent.loadAndShowConsentFormIfRequired(onMain(this, &AdConsentManager::formDone));
    } else {
        startAds();
    }
}

void AdConsentManager::startAds() {
    if (admanager* ads = admanager::Instance()) ads->Initialization();
    else engine::logWarning("AdConsentManager: there is no admanager in the scene; ads stay off");
}

void AdConsentManager::formDone(const std::string& error) {
    if (!error.empty()) {
        engine::logWarning("consent form: " + error);
        // An error ends the chain here, with no update requested and no ads started by it.
        return;
    }
    AdServices::consent().requestConsentInfoUpdate(debugSettings, onMain(this, &AdConsentManager::updateDone));
}

void AdConsentManager::updateDone(const std::string& error) {
    if (!error.empty()) {
        engine::logWarning("consent information update: " + error);
        return;
    }
    // A finished update is not permission by itself, so the service is asked again.
    if (AdServices::consent().canRequestAds()) startAds();
}

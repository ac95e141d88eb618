/*
 * Holds the shared ad and consent services and creates a local one the first time it is asked for
 * and none is set.
 */
#include "services/AdServices.h"

#include "services/LocalAdService.h"
#include "services/LocalConsentService.h"

namespace {
std::shared_ptr<engine::AdService> g_ads;
std::shared_ptr<engine::ConsentService> g_consent;
}  // namespace

engine::AdService& AdServices::ads() {
    if (!g_ads) g_ads = std::make_shared<services::LocalAdService>();
    return *g_ads;
}

engine::ConsentService& AdServices::consent() {
    if (!g_consent) g_consent = std::make_shared<services::LocalConsentService>();
    return *g_consent;
}

// A reference obtained earlier may dangle after this, since the old service dies with its last
// owner.
void AdServices::install(std::shared_ptr<engine::AdService> ads, std::shared_ptr<engine::ConsentService> consent) {
    g_ads = std::move(ads);
    g_consent = std::move(consent);
}

// Looks without creating, unlike ads().
std::shared_ptr<engine::AdService> AdServices::installedAds() { return g_ads; }

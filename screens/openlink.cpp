/*
 * Opens the cross-promotion link, looked up in the deployment settings at each press.
 */
#include "screens/openlink.h"

#include "services/DeploymentSettings.h"
#include "engine/device/WebOpener.h"

TR_REFLECT(openlink, engine::Component) { t.op("CpAd", &openlink::CpAd); }

void openlink::CpAd() { engine::WebOpener::open(services::DeploymentSettings::current().links.crossPromotion); }

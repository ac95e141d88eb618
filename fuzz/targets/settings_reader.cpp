// Deployment settings: any text yields settings (defaults where it is bad), never a crash.
#include <string>

#include "services/DeploymentSettings.h"
#include "targets/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog quiet;
    services::DeploymentSettings::parse(fuzz::text(data, size), "fuzz.json");
    return 0;
}

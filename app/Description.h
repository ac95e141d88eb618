#pragma once
// Teller Rush as it describes itself to the engine.
#include "engine/base/AppDescription.h"

namespace app {

const engine::AppDescription& description();

}  // namespace app

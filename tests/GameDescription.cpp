// Every test runs with the game's description in force, as the game itself does.
#include "app/Description.h"

namespace {
[[maybe_unused]] const bool described = (engine::AppDescription::use(app::description()), true);
}  // namespace

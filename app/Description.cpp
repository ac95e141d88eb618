/*
 * Builds the game's engine description once, on the first call, and hands every caller the same
 * constant object.
 */
#include "app/Description.h"

#include "TrVersion.h"

namespace app {

const engine::AppDescription& description() {
    static const engine::AppDescription d{
        .name = "teller-rush",
        .title = "Teller Rush",
        .saveFolder = "teller-rush",
        .userAgent = "TellerRush",
        .canvasSize = {1280, 720},
        .version = TR_VERSION,
    };
    return d;
}

}  // namespace app

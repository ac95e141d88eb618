#include "app/Description.h"

namespace app {

const engine::AppDescription& description() {
    static const engine::AppDescription d{
        .name = "teller-rush",
        .title = "Teller Rush",
        .saveFolder = "teller-rush",
        .userAgent = "TellerRush",
        .canvasSize = {1280, 720},
    };
    return d;
}

}  // namespace app

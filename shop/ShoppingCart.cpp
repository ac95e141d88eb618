/*
 * Seats a bought item in a slot of the cart by reparenting it and resetting its layout, so that it
 * is centred there at a fixed size.
 */
#include "shop/ShoppingCart.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/Graphic.h"

TR_REFLECT(ShoppingCart, engine::Component) { t.field("positions", &ShoppingCart::positions); }

void ShoppingCart::SetItemPosition(engine::SceneObject* item, int index) {
    if (!item) return;
    // The sign is tested before the cast, since -1 as size_t would be huge; an empty reference is
    // refused like a bad index.
    engine::SceneObject* slot = index >= 0 && size_t(index) < positions.size() ? positions[size_t(index)].get() : nullptr;
    if (!slot) {
        engine::logError("cart on " + object().path() + ": no slot " + std::to_string(index) + " of " +
                         std::to_string(positions.size()) + "; the item stays where it landed");
        return;
    }
    item->setParent(slot, true);
    engine::RectTransform& r = item->rect();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.setLocalPosition({0, 0, 0});
    r.sizeDelta = {kItemSize, kItemSize};
    if (auto* image = item->getComponent<engine::Image>()) image->preserveAspect = true;
}

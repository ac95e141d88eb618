/*
 * Walks the active objects depth first and folds their values into one running 64-bit hash, so the
 * order of the values counts as much as the values themselves. visit() opens an object with a
 * marker, adds its rectangle, its components and its children, and closes it with another marker.
 * A newly drawn property has to be added here too, or changing it leaves the hash as it was.
 */
#include "engine/ui/DrawnState.h"

#include <cstring>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

// FNV-1a over the bytes of each value, with the values' boundaries marked by their kind.
struct Hasher {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void add(uint32_t v) { bytes(&v, sizeof v); }
    void add(float v) {
        if (v == 0) v = 0;  // -0 draws as 0
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        add(u);
    }
    void add(bool v) { add(uint32_t(v ? 1 : 0)); }
    void add(int v) { add(uint32_t(v)); }
    void add(Vec2 v) {
        add(v.x);
        add(v.y);
    }
    void add(Vec3 v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(Color c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot trade characters unnoticed:
        // "ab" then "c" would otherwise feed the same bytes as "a" then "bc".
        add(uint32_t(s.size()));
        bytes(s.data(), s.size());
    }
};

// Image and SpriteRenderer both begin with an enabled flag, a colour and a sprite; the marker
// keeps one from hashing like the start of the other.
enum Mark : uint32_t { kObject = 0xA1, kUp, kImage, kSprite, kText, kGroup, kButton };

void visit(const SceneObject& o, Hasher& h) {
    h.add(uint32_t(kObject));
    const RectTransform& r = o.rect();
    h.add(r.anchoredPosition);
    h.add(r.anchorMin);
    h.add(r.anchorMax);
    h.add(r.pivot);
    h.add(r.sizeDelta);
    h.add(r.localZ);
    h.add(r.localScale);
    h.add(r.localEulerAngles);
    for (const auto& c : o.components()) {
        const Component* comp = c.get();
        // The flag is hashed beside the values rather than used to skip them, so editing a
        // disabled component also changes the hash; the cost is one needless redraw.
        bool on = comp->enabled();
        // The first matching cast decides what is read. A component that matches none adds
        // nothing, so game logic alone does not cause a redraw.
        if (auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
            h.add(uint32_t(kGroup));
            h.add(on);
            h.add(g->alpha);
        } else if (auto* b = dynamic_cast<const Button*>(comp)) {
            h.add(uint32_t(kButton));
            h.add(on);
            h.add(b->pressed());
            h.add(b->pressedScale);
        } else if (auto* img = dynamic_cast<const Image*>(comp)) {
            h.add(uint32_t(kImage));
            h.add(on);
            h.add(img->color);
            h.add(img->sprite);
            h.add(int(img->imageType));
            h.add(int(img->fillMethod));
            h.add(img->fillAmount);
            h.add(img->fillOrigin);
            h.add(img->fillClockwise);
            h.add(img->preserveAspect);
        } else if (auto* t = dynamic_cast<const Text*>(comp)) {
            h.add(uint32_t(kText));
            h.add(on);
            h.add(t->color);
            h.add(t->text);
            h.add(t->fontSize);
            h.add(t->bold);
            h.add(int(t->alignment));
            h.add(t->wrap);
            h.add(t->outlineWidth);
            h.add(t->outlineColor);
        } else if (auto* s = dynamic_cast<const SpriteRenderer*>(comp)) {
            h.add(uint32_t(kSprite));
            h.add(on);
            h.add(s->color);
            h.add(s->sprite);
            h.add(s->flipX);
        }
    }
    for (const auto& ch : o.children())
        if (ch->activeSelf()) visit(*ch, h);
    h.add(uint32_t(kUp));  // where a child list ends, so moving an object up a level shows
}

}  // namespace

uint64_t drawnStateHash(const SceneObject& root) {
    Hasher h;
    // An inactive root yields the hash's starting value, the same for any such tree.
    if (root.activeSelf()) visit(root, h);
    return h.h;
}

}  // namespace engine

#pragma once
// A hint that points at what to do next. Told what to point at, it sits on that thing
// as a bobbing mark (tap it, or drag it); told where the thing goes as well and asked
// to guide, it becomes a hand that glides from the thing to its target again and
// again, so a player who has never seen the step sees the whole of it. Told nothing,
// it stays where the scene put it, as the plain mark it always was.
#include <optional>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/ui/Graphic.h"

class HintHand : public engine::Component {
    TR_COMPONENT(HintHand)
public:
    // Scene: the look of the guiding hand, and of a mark told what to point at (both
    // point down: the tip is the bottom middle of the picture).
    std::string handSprite = "hud/hand";
    std::string markSprite = "hud/hint";
    engine::Vec2 handSize{72, 96};
    // Seconds for one glide from the thing to its target, pauses at both ends included.
    float glideSeconds = 1.6f;

    // A mark on `at`. The hint keeps following `at` while either moves.
    void point(engine::SceneObject* at);
    // With `guide` the guiding hand, on `from` (tap it) or gliding from `from` to `to`
    // (drag it there); without, a mark on `from`.
    void point(engine::SceneObject* from, engine::SceneObject* to, bool guide);
    // Back to the place and look the scene gave it.
    void forget();

    // With a controller in use, a mark or hand on an on-screen key carries a badge with
    // the controller's button that presses it (Gamepad::buttonForKey; A, which presses
    // the key the focus is on, for a key no button stands for). The badge's look:
    std::string badgeSprite = "ui/button_round_green";
    float badgeSize = 52;
    // The button the badge shows now; empty while it shows none.
    std::string badge() const;

    // What the hint shows a player, in canvas points: the thing it marks and, for a
    // gliding hand, where the thing goes. Nothing while it points at nothing on screen.
    struct Shown {
        engine::Vec2 at;
        std::optional<engine::Vec2> to;
    };
    std::optional<Shown> shown() const;

    void onCreate() override;
    void onEnable() override;
    void onUpdate(float deltaTime) override;

private:
    void place();
    void showBadge(bool visible);
    engine::Ref<engine::SceneObject> badge_;
    engine::Ref<engine::SceneObject> from_, to_;
    bool guiding_ = false;
    float t_ = 0;
    bool haveAuthored_ = false;
    engine::Vec3 authoredPosition_{};
    engine::Vec3 authoredRotation_{};
    engine::Vec2 authoredSize_{};
    std::string authoredSprite_;
};

namespace hints {
// Shows the hint on `from` (gliding on to `to` when guiding), or hides it. A hint object
// without a HintHand is only shown or hidden.
void show(engine::SceneObject* hint, bool on, engine::SceneObject* from, engine::SceneObject* to = nullptr, bool guide = false);
}  // namespace hints

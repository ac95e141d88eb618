#pragma once
// What the renderer draws. Objects draw in tree order; siblings by local z (more
// negative in front), then by sibling order. The drawn colour is the own colour times
// the opacity of every CanvasGroup above.
#include <string>

#include "engine/base/AppDescription.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

class Graphic : public Component {
    TR_COMPONENT(Graphic)
public:
    Color color{1, 1, 1, 1};
    // Taps and drags can hit it.
    bool raycastTarget = true;
    bool wantsUpdate() const override { return false; }
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite in the object's rectangle. `sprite` names art under content/art without
// its extension ("ui/panel"); empty draws a plain rectangle of `color`.
class Image : public Graphic {
    TR_COMPONENT(Image)
public:
    std::string sprite;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
};

// A sprite outside the UI (figures, props): drawn the same way, never a tap target.
class SpriteRenderer : public Graphic {
    TR_COMPONENT(SpriteRenderer)
public:
    std::string sprite;
    bool flipX = false;
    SpriteRenderer() { raycastTarget = false; }
};

// What becomes of lines that do not fit the rectangle's height: drawn past it, or left
// out with the last line shown ending in "…" (and then never laid out at all).
enum class TextOverflow { Overflow, Ellipsis };

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    TR_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 32;
    bool bold = true;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    TextOverflow overflow = TextOverflow::Overflow;
    // A dark rim keeps light labels readable on bright buttons.
    float outlineWidth = 0;
    Color outlineColor{0.169f, 0.133f, 0.251f, 1};
    Text() { raycastTarget = false; }
};

// Opacity for a whole subtree, and whether it takes input.
class CanvasGroup : public Component {
    TR_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool wantsUpdate() const override { return false; }
};

// Marks the root of drawn UI; the scene's canvas is tagged "Canvas".
class Canvas : public Component {
    TR_COMPONENT(Canvas)
public:
    Vec2 referenceSize = AppDescription::current().canvasSize;
    bool wantsUpdate() const override { return false; }
};

// A tap target. A tap reaches the topmost active, interactable button under the pointer.
class Button : public Component {
    TR_COMPONENT(Button)
public:
    bool interactable = true;
    Event onClick;
    // Pressed feedback: the button shrinks a little while held.
    float pressedScale = 0.94f;
    bool wantsUpdate() const override { return false; }

    // Runs the click wiring (the input system calls this on a tap).
    void click();
    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }

private:
    bool pressed_ = false;
};

// Interactable in the effective sense: its own flag and every CanvasGroup above it.
bool isInteractable(const Button& b);
// The product of CanvasGroup alphas from the object up.
float groupAlpha(const SceneObject& o);

}  // namespace engine

TR_ENUM_NAMES(engine::ImageType, "Simple", "Filled");
TR_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical", "Radial360");
TR_ENUM_NAMES(engine::TextOverflow, "Overflow", "Ellipsis");
TR_ENUM_NAMES(engine::TextAlign, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

#pragma once
// Boolean parameters and the look they select. The scene authors a table of looks,
// each with the parameter values it needs; the first look whose conditions all hold
// is shown (a look with no conditions always holds, so it serves as the default):
//
//   { "type": "Animator", "body": "Body",
//     "looks": [ { "name": "walk",  "when": ["isWalk"], "sprite": "figures/walk", "motion": "Bob", "amplitude": 6, "frequency": 3 },
//                { "name": "point", "when": ["isPointing"], "sprite": "figures/point", "rotation": -8 },
//                { "name": "sit",   "when": ["isSitting"], "offset": [0, -24] },
//                { "name": "stand", "motion": "Breathe", "amplitude": 0.02, "frequency": 0.5 } ] }
//
// A look sets the sprite of the body's Image or SpriteRenderer (empty keeps the
// authored one) and poses the body: an offset, a lean and a scale from where it was
// placed, plus an optional small motion on scaled time. The body is the object itself
// or a child named by path; pose a child when something else (a walk tween) moves the object.
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Component.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

enum class Motion {
    None,
    Bob,      // up and down by `amplitude` units, a step per half cycle (walking)
    Breathe,  // height swells by `amplitude` (a fraction) and back (idle)
    Sway,     // leans by `amplitude` degrees either way
};

// A parameter that must be true ("isWalk") or false ("!isWalk").
struct AnimCondition {
    std::string parameter;
    bool value = true;
    bool operator==(const AnimCondition&) const = default;
};

template <>
struct FieldTraits<AnimCondition> {
    static void load(const nlohmann::json& j, AnimCondition& v, LoadContext& ctx);
    static void copy(AnimCondition& d, const AnimCondition& s, CopyContext&) { d = s; }
};

struct AnimatorLook {
    std::string name;
    std::vector<AnimCondition> when;
    std::string sprite;
    Vec2 offset{0, 0};
    float rotation = 0;
    Vec2 scale{1, 1};
    Motion motion = Motion::None;
    float amplitude = 0;
    float frequency = 1;  // cycles per second

    bool poses() const;
    template <class V>
    void visitFields(V& v) {
        v("name", name);
        v("when", when);
        v("sprite", sprite);
        v("offset", offset);
        v("rotation", rotation);
        v("scale", scale);
        v("motion", motion);
        v("amplitude", amplitude);
        v("frequency", frequency);
    }
};

class Animator : public Component {
    TR_COMPONENT(Animator)
public:
    // Parameters that start false. Those named in the looks are known without listing them.
    std::vector<std::string> parameters;
    // A path of child names from this object ("Body"); empty: this object.
    std::string body;
    std::vector<AnimatorLook> looks;

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // The look shown now (nullptr when none holds: the body as authored).
    const AnimatorLook* currentLook() const;
    std::string currentLookName() const;
    SceneObject* bodyObject() const { return body_.get(); }

    // For scene wiring: "call": "SetTrue", "arg": "isSitting".
    void SetTrue(const std::string& name) { setBool(name, true); }
    void SetFalse(const std::string& name) { setBool(name, false); }

    void onCreate() override;
    void onEnable() override;
    void onUpdate(float dt) override;
    // Only a look with poses moves anything from frame to frame.
    bool busy() const override;
    void onDisable() override;

private:
    struct Param {
        std::string name;
        bool value = false;
    };
    struct Base {
        Vec2 position;
        float rotation = 0;
        Vec3 scale{1, 1, 1};
    };
    Param* find(std::string_view name);
    const Param* find(std::string_view name) const;
    void declare(const std::string& name);
    void choose();
    void captureBase();
    void applyPose();
    void setSprite(const std::string& sprite);

    std::vector<Param> params_;
    Ref<SceneObject> body_;
    Base base_;
    std::string baseSprite_;
    int current_ = -1;
    bool posed_ = false;  // the body is off its base and must be put back when the pose ends
    float phase_ = 0;
    bool ready_ = false;
};

}  // namespace engine

TR_ENUM_NAMES(engine::Motion, "None", "Bob", "Breathe", "Sway");

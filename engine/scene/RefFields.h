#pragma once
// Fields that refer to scene objects or their components: loaded as path texts and
// resolved once the whole load exists; on a tree copy, references into the copied tree
// follow to the copies.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
T* componentOrObject(SceneObject* o) {
    if constexpr (std::is_same_v<T, SceneObject>) return o;
    else return o ? o->getComponent<T>() : nullptr;
}

template <class T>
std::string refTargetName() {
    if constexpr (std::is_same_v<T, SceneObject>) return "object";
    else return T::staticType().name;
}

template <class T>
Ref<T> remapRef(const Ref<T>& src, CopyContext& ctx) {
    T* raw = src.get();
    if (!raw) return {};
    if constexpr (std::is_same_v<T, SceneObject>) {
        if (SceneObject* m = ctx.mapObject(raw)) return Ref<T>(m);
    } else {
        if (Component* m = ctx.mapComponent(raw)) return Ref<T>(static_cast<T*>(m));
    }
    return src;
}

// A reference: a path text, or null for none. Resolved once the whole load exists.
template <class T>
struct FieldTraits<Ref<T>> {
    static void load(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("expected a reference text, got " + describeJson(j));
        std::string text = j.get<std::string>();
        Ref<T>* target = &v;
        ctx.defer([target, text](LoadContext& c) {
            SceneObject* o = c.resolve(text, false).front();
            T* found = componentOrObject<T>(o);
            if (!found) c.fail("\"" + text + "\" has no " + refTargetName<T>() + " component");
            *target = Ref<T>(found);
        });
    }
    static void copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) { d = remapRef(s, ctx); }
};

// A list of references: each entry may be a pattern ("@Figures/Figure*") that
// stands for several objects, in order.
template <class T>
struct FieldTraits<std::vector<Ref<T>>> {
    static void load(const nlohmann::json& j, std::vector<Ref<T>>& v, LoadContext& ctx) {
        std::vector<std::string> texts;
        if (j.is_string()) texts.push_back(j.get<std::string>());
        else if (j.is_array()) {
            for (const auto& e : j) {
                if (!e.is_string()) ctx.fail("expected reference texts, got " + describeJson(e));
                texts.push_back(e.get<std::string>());
            }
        } else ctx.fail("expected a list of references, got " + describeJson(j));
        auto* target = &v;
        ctx.defer([target, texts](LoadContext& c) {
            target->clear();
            for (const auto& text : texts)
                for (SceneObject* o : c.resolve(text, true)) {
                    T* found = componentOrObject<T>(o);
                    if (!found)
                        c.fail("\"" + text + "\" matches " + o->name + ", which has no " + refTargetName<T>() + " component");
                    target->push_back(Ref<T>(found));
                }
        });
    }
    static void copy(std::vector<Ref<T>>& d, const std::vector<Ref<T>>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) d[i] = remapRef(s[i], ctx);
    }
};

}  // namespace engine

#pragma once
// How each kind of field is read from a scene file and copied with a tree.
// References to objects and components are scene fields: engine/scene/RefFields.h.
// Specialise FieldTraits for a new kind; a struct gets both by offering
//   template <class V> void visitFields(V& v) { v("duration", duration); ... }
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Math.h"
#include "engine/reflect/LoadContext.h"

namespace engine {

// Names of an enumeration's values in declaration order, for scene files:
//   template <> struct EnumNames<TweenType> { static constexpr std::array<std::string_view, 3> names{"Once", "Loop", "PingPong"}; };
template <class E>
struct EnumNames;

#define TR_ENUM_NAMES(E, ...)                                                         \
    template <>                                                                       \
    struct engine::EnumNames<E> {                                                     \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

template <class S>
concept VisitableStruct = requires(S s, int& v) {
    s.visitFields(v);
};

// The value as compact JSON text for a message, cut with "..." past maxChars. It walks
// only as far as it prints, so a tree of any depth is safe to describe.
std::string describeJson(const nlohmann::json& j, std::size_t maxChars = 60);

template <class F, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static void load(const nlohmann::json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false, got " + describeJson(j));
        v = j.get<bool>();
    }
    static void copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<int> {
    static void load(const nlohmann::json& j, int& v, LoadContext& ctx) {
        if (!j.is_number_integer()) ctx.fail("expected a whole number, got " + describeJson(j));
        auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) ctx.fail("number out of range: " + describeJson(j));
        v = int(x);
    }
    static void copy(int& d, const int& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<float> {
    static void load(const nlohmann::json& j, float& v, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number, got " + describeJson(j));
        v = j.get<float>();
    }
    static void copy(float& d, const float& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static void load(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text, got " + describeJson(j));
        v = j.get<std::string>();
    }
    static void copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

void loadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx);

template <>
struct FieldTraits<Vec2> {
    static void load(const nlohmann::json& j, Vec2& v, LoadContext& ctx) { loadFloats(j, &v.x, 2, ctx); }
    static void copy(Vec2& d, const Vec2& s, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
    static void load(const nlohmann::json& j, Vec3& v, LoadContext& ctx) { loadFloats(j, &v.x, 3, ctx); }
    static void copy(Vec3& d, const Vec3& s, CopyContext&) { d = s; }
};

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with channels 0..1.
Color parseColor(const nlohmann::json& j, LoadContext& ctx);

template <>
struct FieldTraits<Color> {
    static void load(const nlohmann::json& j, Color& v, LoadContext& ctx) { v = parseColor(j, ctx); }
    static void copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

// The index of an enumeration value written by name or by its number; fails naming
// the values otherwise. Shared by enum fields and enum arguments of wired calls.
int loadEnumIndex(const nlohmann::json& j, std::span<const std::string_view> names, LoadContext& ctx);

template <NamedEnum E>
struct FieldTraits<E> {
    static void load(const nlohmann::json& j, E& v, LoadContext& ctx) { v = E(loadEnumIndex(j, EnumNames<E>::names, ctx)); }
    static void copy(E& d, const E& s, CopyContext&) { d = s; }
};

template <class X>
struct FieldTraits<std::vector<X>> {
    static void load(const nlohmann::json& j, std::vector<X>& v, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list, got " + describeJson(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            FieldTraits<X>::load(j[i], v[i], ctx);
        }
    }
    static void copy(std::vector<X>& d, const std::vector<X>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<X>::copy(d[i], s[i], ctx);
    }
};

template <VisitableStruct S>
struct FieldTraits<S> {
    struct Loader {
        const nlohmann::json& j;
        LoadContext& ctx;
        std::vector<std::string_view> known;
        template <class F>
        void operator()(std::string_view key, F& f) {
            known.push_back(key);
            auto it = j.find(std::string(key));
            if (it == j.end()) return;
            FieldScope scope(ctx, "." + std::string(key));
            FieldTraits<F>::load(*it, f, ctx);
        }
    };
    static void load(const nlohmann::json& j, S& v, LoadContext& ctx) {
        if (!j.is_object()) ctx.fail("expected an object, got " + describeJson(j));
        Loader l{j, ctx, {}};
        v.visitFields(l);
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (auto k : l.known) ok = ok || k == it.key();
            if (!ok) ctx.fail("unknown key \"" + it.key() + "\"");
        }
    }
    // Plain records hold values, not references, so a copy is an assignment.
    static void copy(S& d, const S& s, CopyContext&) { d = s; }
};

}  // namespace engine

/*
 * Turns a component class's members into a run-time table: TR_REFLECT calls defineType, which
 * fills a TypeInfo through a TypeBuilder and hands it to the registry. Field, operation and
 * sequence entries store closures that take a plain Component&, cast it to the concrete class and
 * reach the member through its pointer, so loading, copying and calling by name work without
 * knowing the class. The casts are unchecked, so an entry may be used only with a component of the
 * type it was registered for, or one derived from it. A table is built once and lives for the
 * whole run.
 */
#pragma once
// Writing a component's reflection table, in its .cpp:
//
//   TR_REFLECT(LevelTarget, BaseMenu) {
//       t.field("rewardedPopup", &LevelTarget::rewardedPopup);
//       t.op("PlayButtonClicked", &LevelTarget::PlayButtonClicked);
//       t.sequence("Countdown", &LevelTarget::Countdown);
//   }
#include <stdexcept>
#include <string>
#include <type_traits>

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/RefFields.h"
#include "engine/time/Sequence.h"

namespace engine {

// One reader and one copier per kind of field, called by every field of that kind: inlined
// into each field's binding they made a sixth of the browser program's code.
template <class F>
[[gnu::noinline]] void loadField(const nlohmann::json& j, F& v, LoadContext& ctx) {
    FieldTraits<F>::load(j, v, ctx);
}
template <class F>
[[gnu::noinline]] void copyField(F& d, const F& s, CopyContext& ctx) {
    FieldTraits<F>::copy(d, s, ctx);
}

// C is the class being described; B is the class that declares the member, deduced from the
// pointer. For a field that LevelTarget inherits from BaseMenu, &LevelTarget::field has B =
// BaseMenu while the cast still goes to LevelTarget. The adders return the builder so that calls
// can be chained.
template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class B>
    TypeBuilder& field(const char* name, F B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        info_.fields.push_back(FieldInfo{name,
                                         [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                             loadField<F>(j, static_cast<C&>(c).*member, ctx);
                                         },
                                         [member](Component& d, const Component& s, CopyContext& ctx) {
                                             copyField<F>(static_cast<C&>(d).*member, static_cast<const C&>(s).*member, ctx);
                                         }});
        return *this;
    }

    // The parameter type of the method picks the overload, which fixes the ArgKind and the part of
    // OpArg that is read. The method's return value is dropped. fn is passed to add a second time
    // so that the entry can also be matched against a MemberRef.
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)()) {
        return add(
            name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<C&>(c).*fn)(); }, fn);
    }
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)(int)) {
        return add(
            name, ArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.i); }, fn);
    }
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)(bool)) {
        // A bool travels as an integer: 0 is false, and any other number, such as 2 or -1, is
        // true.
        return add(
            name, ArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.i != 0); }, fn);
    }
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)(float)) {
        return add(
            name, ArgKind::Float, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.f); }, fn);
    }
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)(const std::string&)) {
        return add(
            name, ArgKind::String, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.s); }, fn);
    }
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)(std::string)) {
        return add(
            name, ArgKind::String, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.s); }, fn);
    }
    template <class B, class R>
    TypeBuilder& op(const char* name, R (B::*fn)(SceneObject*)) {
        // The reference is read at the time of the call, so the method must be ready for null when
        // the reference holds nothing by then.
        return add(
            name, ArgKind::Object, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.object.get()); }, fn);
    }
    // A scene file names the value ("arg": "ModeSelection") or gives its number; a number
    // passed from code that names no value is refused before the call.
    template <class B, class R, NamedEnum E>
    TypeBuilder& op(const char* name, R (B::*fn)(E)) {
        return add(
            name, ArgKind::Enum,
            [fn, name](Component& c, const OpArg& a) {
                // The number is used as an index into the names, which relies on enum values that
                // run from 0 without gaps. With three names, 0 to 2 reach the method, while -1 and
                // 3 throw.
                if (a.i < 0 || size_t(a.i) >= EnumNames<E>::names.size())
                    throw std::out_of_range(std::string(name) + ": no value numbered " + std::to_string(a.i));
                (static_cast<C&>(c).*fn)(E(a.i));
            },
            fn, EnumNames<E>::names);
    }
    // An operation of several arguments or any other shape, bound by hand.
    template <class F>
    requires std::is_invocable_v<const F&, C&, const OpArg&> TypeBuilder& op(const char* name, ArgKind kind, F fn) {
        // There is no member pointer to compare with here, so the entry is stored with an empty
        // matcher.
        return add(name, kind, [fn = std::move(fn)](Component& c, const OpArg& a) { fn(static_cast<C&>(c), a); });
    }

    template <class B>
    TypeBuilder& sequence(const char* name, Sequence (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>);
        // The first closure hands the Sequence back to its caller; the second tells whether a
        // MemberRef means this same method.
        info_.sequences.push_back(SequenceInfo{name, [fn](Component& c) { return (static_cast<C&>(c).*fn)(); },
                                               [fn](const MemberRef& m) { return m.is(fn); }});
        return *this;
    }

private:
    TypeBuilder& add(const char* name, ArgKind kind, Bound<void(Component&, const OpArg&)> fn,
                     std::span<const std::string_view> enumNames = {}) {
        info_.ops.push_back(OpInfo{name, kind, std::move(fn), enumNames, {}});
        return *this;
    }
    template <class P>
    TypeBuilder& add(const char* name, ArgKind kind, Bound<void(Component&, const OpArg&)> fn, P member,
                     std::span<const std::string_view> enumNames = {}) {
        info_.ops.push_back(OpInfo{name, kind, std::move(fn), enumNames, [member](const MemberRef& m) { return m.is(member); }});
        return *this;
    }
    TypeInfo& info_;
};

template <class T, class Base>
TypeInfo* defineType(const char* name, void (*build)(TypeBuilder<T>&)) {
    auto* info = new TypeInfo;  // lives for the whole run, like the type itself
    info->name = name;
    // Asking the base for its type builds the base's table first if it does not exist yet, so the
    // pointer is valid whatever order the .cpp files initialize in. A Base of void leaves the type
    // without a base.
    if constexpr (!std::is_void_v<Base>) info->base = &Base::staticType();
    // An abstract type, or one without a default constructor, gets no create function;
    // Scene::instantiate tests for that before copying a component. make_shared matters because
    // Scene::destroy later calls shared_from_this on the component.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    TypeBuilder<T> builder(*info);
    build(builder);
    TypeRegistry::get().add(info);
    return info;
}

}  // namespace engine

// The braces written after the macro become the body of trReflect_T, which is why it ends in an
// open function header. The static inside staticType builds the table on first use, and the
// trRegistered_T constant forces that use during static initialization, so the type is registered
// even if no code names it. T is pasted into identifiers and turned into the registered name, so
// it must be a plain, unqualified class name.
#define TR_REFLECT(T, BASE)                                                                  \
    static void trReflect_##T(::engine::TypeBuilder<T>&);                                    \
    const ::engine::TypeInfo& T::staticType() {                                              \
        static ::engine::TypeInfo* info = ::engine::defineType<T, BASE>(#T, &trReflect_##T); \
        return *info;                                                                        \
    }                                                                                        \
    [[maybe_unused]] static const bool trRegistered_##T = (T::staticType(), true);           \
    static void trReflect_##T([[maybe_unused]] ::engine::TypeBuilder<T>& t)

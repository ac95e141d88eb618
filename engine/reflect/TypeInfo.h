#pragma once
// Per component type: its fields and operations by name. The scene loader fills fields
// from scene files through it, copying a tree copies fields through it, and delayed
// calls, sequences and button wiring find operations through it, so a wrong name is
// a clear error instead of undefined behaviour.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Ref.h"
#include "engine/reflect/Bound.h"

namespace engine {

class Component;
class SceneObject;
class Sequence;
class LoadContext;
class CopyContext;

// Enum: a value of a named enumeration, carried in OpArg::i.
enum class ArgKind { None, Int, Float, String, Object, Enum };

const char* argKindName(ArgKind k);

// The argument of an operation called by name (delayed calls have none; wiring may carry one).
struct OpArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<SceneObject> object;

    static OpArg none() { return {}; }
    static OpArg ofInt(int v) {
        OpArg a;
        a.kind = ArgKind::Int;
        a.i = v;
        return a;
    }
    static OpArg ofFloat(float v) {
        OpArg a;
        a.kind = ArgKind::Float;
        a.f = v;
        return a;
    }
    static OpArg ofString(std::string v) {
        OpArg a;
        a.kind = ArgKind::String;
        a.s = std::move(v);
        return a;
    }
    static OpArg ofObject(Ref<SceneObject> o) {
        OpArg a;
        a.kind = ArgKind::Object;
        a.object = std::move(o);
        return a;
    }
};

// A member function named from C++ (`&BankHall::OpenDoors`), held only for the length of
// a lookup: a table entry made from a member knows it again, so code calls its own
// operations by member, which cannot be misspelt, and scenes by the entry's name.
struct MemberRef {
    const std::type_info* type = nullptr;
    const void* pointer = nullptr;  // at a member function pointer of that type

    template <class P>
    static MemberRef of(const P& member) {
        return {&typeid(P), &member};
    }
    template <class P>
    bool is(P member) const {
        return type && *type == typeid(P) && *static_cast<const P*>(pointer) == member;
    }
};

struct FieldInfo {
    std::string name;
    Bound<void(Component&, const nlohmann::json&, LoadContext&)> load;
    Bound<void(Component& dst, const Component& src, CopyContext&)> copy;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    Bound<void(Component&, const OpArg&)> invoke;
    std::span<const std::string_view> enumNames;  // the values' names, for ArgKind::Enum
    Bound<bool(const MemberRef&)> madeFrom;       // empty for an operation bound by hand
};

struct SequenceInfo {
    std::string name;
    Bound<Sequence(Component&)> start;
    Bound<bool(const MemberRef&)> madeFrom;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    Bound<std::shared_ptr<Component>()> create;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<SequenceInfo> sequences;

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    const SequenceInfo* findSequence(std::string_view n) const;
    // The entries made from that member, own or inherited; nullptr when it is not in the table.
    const OpInfo* findOp(const MemberRef& m) const;
    const SequenceInfo* findSequence(const MemberRef& m) const;
    bool isA(const TypeInfo& other) const;
    // Every field, own and inherited, base first.
    void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

class TypeRegistry {
public:
    static TypeRegistry& get();
    void add(TypeInfo* info);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::map<std::string, TypeInfo*, std::less<>> types_;
};

}  // namespace engine

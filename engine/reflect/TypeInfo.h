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
};

struct SequenceInfo {
    std::string name;
    Bound<Sequence(Component&)> start;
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

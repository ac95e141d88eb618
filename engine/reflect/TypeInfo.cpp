/*
 * Looks entries up in per-type tables by walking from a type through its bases, so the nearest
 * table wins and a derived entry hides a base entry of the same name. Scene data searches by name,
 * while C++ callers search by the member an entry was made from. The registry holds plain
 * pointers, so a registered table has to outlive every use of it.
 */
#include "engine/reflect/TypeInfo.h"

namespace engine {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "a whole number";
        case ArgKind::Float: return "a number";
        case ArgKind::String: return "a text";
        case ArgKind::Object: return "an object";
        case ArgKind::Enum: return "a named value";
    }
    return "?";
}

// The result points into a table's vector, so adding fields to that table afterwards can
// invalidate it.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

const SequenceInfo* TypeInfo::findSequence(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& s : t->sequences)
            if (s.name == n) return &s;
    return nullptr;
}

// Entries bound by hand have an empty madeFrom; they are skipped here and can be found only by
// name.
const OpInfo* TypeInfo::findOp(const MemberRef& m) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& o : t->ops)
            if (o.madeFrom && o.madeFrom(m)) return &o;
    return nullptr;
}

const SequenceInfo* TypeInfo::findSequence(const MemberRef& m) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& s : t->sequences)
            if (s.madeFrom && s.madeFrom(m)) return &s;
    return nullptr;
}

// Tables are compared by address, so a type needs exactly one table. A type counts as being
// itself.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Unlike findField, this hides nothing: a name listed in both base and derived tables is visited
// twice.
void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& fn) const {
    if (base) base->forEachField(fn);
    for (const auto& f : fields) fn(f);
}

TypeRegistry& TypeRegistry::get() {
    // Built on first use, so tables can register during static initialisation in whatever order
    // that runs.
    static TypeRegistry r;
    return r;
}

// A second table with the same name replaces the first.
void TypeRegistry::add(TypeInfo* info) { types_[info->name] = info; }

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [n, t] : types_) out.push_back(t);
    return out;
}

}  // namespace engine

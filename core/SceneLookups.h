#pragma once
// Small null-safe reads of scene values that the playing screens share: a scene list or a
// table column may be shorter than the level asks for, and an authored reference may be
// left empty. None of these fails; a missing entry is simply absent.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace scenelookups {

// Entry i of a list of references, or nothing when i lies outside it.
template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

// Row `row` of a flag column; a row past the column is unset.
inline bool flag(const std::vector<bool>& column, int row) {
    return row >= 0 && size_t(row) < column.size() && column[size_t(row)];
}

inline void setActive(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}
inline void setActive(const engine::Ref<engine::SceneObject>& o, bool on) { setActive(o.get(), on); }

// A value shown in a text field the scene may have left out.
inline void show(const engine::Ref<engine::Text>& field, const std::string& value) {
    if (engine::Text* t = field.get()) t->text = value;
}
inline void show(const engine::Ref<engine::Text>& field, int value) { show(field, std::to_string(value)); }

}  // namespace scenelookups

#pragma once
// Libraries opened when first needed rather than linked, so that a start does not load
// them and all they depend on.
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace engine {

// The first of `names` that opens, or null with why in *problem ("cannot load what: ...").
inline void* openLibrary(std::initializer_list<const char*> names, const char* what, std::string* problem) {
    for (const char* name : names)
        if (void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return lib;
    const char* why = dlerror();
    *problem = std::string("cannot load ") + what + " (" + (why ? why : "not found") + ")";
    return nullptr;
}

// Points `out` at the library's function `name`; false when it has none.
template <class F>
bool bindFunction(void* lib, const char* name, F*& out) {
    out = reinterpret_cast<F*>(dlsym(lib, name));
    return out != nullptr;
}

}  // namespace engine

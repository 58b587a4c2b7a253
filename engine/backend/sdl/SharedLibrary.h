// Optional SDL libraries loaded when first needed instead of linked, so that a start-up that does not
// use them neither maps them nor pays for loading them.
#pragma once

#include <SDL_loadso.h>

#include <initializer_list>
#include <type_traits>

namespace engine::sdl {

// Opens the first of `names` that loads (one name per platform); nullptr when none does, with the
// reason in SDL_GetError.
inline void* LoadFirstLibrary(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (void* library = SDL_LoadObject(name)) {
            return library;
        }
    }
    return nullptr;
}

// Resolves `symbol` into `fn`; `ok` turns false when it is missing.
template <class Fn> void ResolveFunction(void* library, Fn& fn, const char* symbol, bool& ok) {
    fn = reinterpret_cast<Fn>(SDL_LoadFunction(library, symbol));
    ok = ok && fn != nullptr;
}

} // namespace engine::sdl

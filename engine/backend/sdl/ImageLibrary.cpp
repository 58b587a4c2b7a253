// SDL_image through the functions resolved when it is first used.
#include "engine/backend/sdl/ImageLibrary.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/backend/sdl/SharedLibrary.h"

namespace engine::sdl::image {

namespace {

struct Functions {
    bool tried = false;
    bool ok = false;
    std::string error;
    SDL_Surface* (*LoadSizedSVG_RW)(SDL_RWops*, int, int) = nullptr;
    SDL_Surface* (*Load)(const char*) = nullptr;
    int (*SavePNG)(SDL_Surface*, const char*) = nullptr;
};

// Loaded once per process and kept: SDL_image holds no state that needs shutting down for SVG and
// PNG (IMG_Init only preloads codec libraries, which SVG and PNG loading do themselves).
const Functions& Library() {
    static Functions f;
    if (!f.tried) {
        f.tried = true;
#ifdef __EMSCRIPTEN__
        // The browser build links SDL_image statically: there is no library to load.
        f.LoadSizedSVG_RW = IMG_LoadSizedSVG_RW;
        f.Load = IMG_Load;
        f.SavePNG = IMG_SavePNG;
        f.ok = true;
#else
        if (void* library =
                LoadFirstLibrary({"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"})) {
            bool ok = true;
            ResolveFunction(library, f.LoadSizedSVG_RW, "IMG_LoadSizedSVG_RW", ok);
            ResolveFunction(library, f.Load, "IMG_Load", ok);
            ResolveFunction(library, f.SavePNG, "IMG_SavePNG", ok);
            f.ok = ok;
            if (!ok) {
                f.error = SDL_GetError();
                SDL_UnloadObject(library);
            }
        } else {
            f.error = SDL_GetError();
        }
#endif
    }
    if (!f.ok) {
        SDL_SetError("SDL_image does not load: %s", f.error.c_str());
    }
    return f;
}

} // namespace

SDL_Surface* LoadSizedSvg(SDL_RWops* source, int width, int height) {
    const Functions& f = Library();
    return f.ok ? f.LoadSizedSVG_RW(source, width, height) : nullptr;
}

SDL_Surface* Load(const char* file) {
    const Functions& f = Library();
    return f.ok ? f.Load(file) : nullptr;
}

int SavePng(SDL_Surface* surface, const char* file) {
    const Functions& f = Library();
    return f.ok ? f.SavePNG(surface, file) : -1;
}

} // namespace engine::sdl::image

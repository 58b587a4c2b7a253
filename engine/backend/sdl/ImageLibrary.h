// SDL_image, loaded with the first picture that has to be rasterised or written rather than linked:
// with the rasterised pictures already in the sprite cache a start needs none of it, nor the TIFF,
// WebP and JPEG libraries it pulls in.
#pragma once

struct SDL_Surface;
struct SDL_RWops;

namespace engine::sdl::image {

// As IMG_LoadSizedSVG_RW (the stream stays open); nullptr with SDL_GetError set when SDL_image
// does not load.
SDL_Surface* LoadSizedSvg(SDL_RWops* source, int width, int height);
// As IMG_Load.
SDL_Surface* Load(const char* file);
// As IMG_SavePNG: 0 on success.
int SavePng(SDL_Surface* surface, const char* file);

} // namespace engine::sdl::image

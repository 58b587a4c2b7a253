// A hidden window with an OpenGL renderer on SDL's offscreen video driver, for tests of what the GL
// path does (the atlas pages, what is uploaded before a frame).
#pragma once

#include <SDL.h>

#include <string>

namespace test_support {

class OffscreenGl {
public:
    OffscreenGl() = default;
    ~OffscreenGl() { Close(); }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Opens (again, at another size) a window of `w` x `h` with an accelerated renderer; false with
    // the reason in `why` when SDL cannot start or this machine offers no OpenGL renderer (the caller
    // skips its test). SDL's video is started on the first call and stopped with Close.
    bool Open(int w, int h, std::string& why) {
        CloseWindow();
        if (!started_) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
            if (SDL_Init(SDL_INIT_VIDEO) != 0) {
                why = SDL_GetError();
                return false;
            }
            started_ = true;
        }
        window_ = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        renderer_ = window_ != nullptr ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0 ||
            (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
            why = std::string("no OpenGL renderer here: ") + SDL_GetError();
            return false;
        }
        return true;
    }
    void Close() {
        CloseWindow();
        if (started_) {
            SDL_Quit();
            started_ = false;
        }
    }
    SDL_Renderer* Renderer() const { return renderer_; }
    // True once SDL's video has started (a failed Open with it started found no OpenGL renderer).
    bool Started() const { return started_; }

private:
    void CloseWindow() {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    bool started_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace test_support

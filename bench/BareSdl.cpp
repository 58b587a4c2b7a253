// The baseline for start-up and memory: a bare SDL program that opens the same window as the game and
// presents cleared frames (one by default, `--frames N` for a running comparison), then exits. At its
// first present it writes "bare_sdl: first frame presented at <wall clock>" to stderr, as the game logs
// its own, so that start-up is timed to the first frame on screen rather than to the exit.
//
// The browser build compiles it as the floor of its own start-up benchmark (build-web/bare/): the
// window is the page's canvas at its size, the first frame is presented from main as here, the page's
// clock at that moment goes to `BareSdl.firstFrameMs`, and the browser's frame callback presents the
// later ones.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void ClearFrame(SDL_Renderer* renderer) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0x7C, 0xC5, 0x5A, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

} // namespace

int main(int argc, char** argv) {
    int width = 540;
    int height = 960;
    long frames = 1;
#ifdef __EMSCRIPTEN__
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    if (cssWidth >= 1 && cssHeight >= 1) {
        width = static_cast<int>(cssWidth);
        height = static_cast<int>(cssHeight);
    }
#endif
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::strtol(argv[i + 1], nullptr, 10);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Fire Lane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 1080, 1920);
#ifdef __EMSCRIPTEN__
    (void)frames; // a page presents until it is closed
    static SDL_Renderer* shown = renderer;
    ClearFrame(shown);
    EM_ASM({ BareSdl.firstFrameMs = performance.now(); });
    emscripten_set_main_loop([] { ClearFrame(shown); }, 0, 0);
    return 0;
#else
    for (long frame = 0; frame < frames; ++frame) {
        ClearFrame(renderer);
        if (frame == 0) {
            const double wall =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::fprintf(stderr, "bare_sdl: first frame presented at %.6f\n", wall);
        } else {
            SDL_Delay(16); // about the game's pace at its frame cap
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
#endif
}

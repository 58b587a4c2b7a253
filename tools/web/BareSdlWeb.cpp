// The browser build's floor for start-up: the bare SDL program of the desktop benchmarks (the same
// window, one cleared frame at the game's design size) as a page. Its first frame is presented from
// main, as the desktop program does, and the page's clock at that moment goes to `BareSdl.firstFrameMs`,
// so that navigation-to-first-frame is timed as the game's page times it. Later frames come from the
// browser's frame callback.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

SDL_Renderer* gRenderer = nullptr;

void Present() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(gRenderer, 0x7C, 0xC5, 0x5A, 0xFF);
    SDL_RenderClear(gRenderer);
    SDL_RenderPresent(gRenderer);
}

} // namespace

int main() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const int width = cssWidth >= 1 ? static_cast<int>(cssWidth) : 540;
    const int height = cssHeight >= 1 ? static_cast<int>(cssHeight) : 960;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Fire Lane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        return 1;
    }
    gRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (gRenderer == nullptr) {
        return 1;
    }
    SDL_RenderSetLogicalSize(gRenderer, 1080, 1920);
    Present();
    EM_ASM({ BareSdl.firstFrameMs = performance.now(); });
    emscripten_set_main_loop(Present, 0, 0);
    return 0;
}

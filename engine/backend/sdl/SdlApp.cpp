// Window, renderer and event pump of the SDL front end; the drawing passes run in Draw().
#include "engine/backend/sdl/SdlApp.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <thread>

#include "engine/backend/sdl/EffectDrawer.h"
#include "engine/backend/sdl/FontCache.h"
#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/Painter.h"
#include "engine/backend/sdl/Pixels.h"
#include "engine/backend/sdl/SoundPlayer.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/backend/sdl/UiDrawer.h"
#include "engine/backend/sdl/WorldDrawer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/platform/System.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::sdl {

// Runs a window with an SDL renderer: it turns SDL events into world input, has the world and the
// UI drawn, and presents frames at a paced rate. Open picks an accelerated renderer or falls back
// to the software one, then builds the painter, the caches and the drawers on top of it; Close
// takes them down in the opposite direction. PumpEvents records focus, visibility and pointer
// state here, and from them derives the pause and text input state. Draw fills the frame,
// ReadPixels can copy it, and Present shows it and sleeps as the pacer asks.
struct SdlApp::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string rendererName;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<FontCache> fonts;
    std::unique_ptr<EffectDrawer> effects;
    std::unique_ptr<WorldDrawer> worldDrawer;
    std::unique_ptr<UiDrawer> uiDrawer;
    SoundPlayer sound;
    std::optional<FramePacer> pacer;
    bool vsyncAsked = false;
    bool firstPresented = false;
    bool pointerDown = false;
    bool minimised = false;
    bool focused = true;
    bool paused = false;
    bool textInput = false;
    bool closed = false;
    bool ownsSdl = false;
    std::string icon;
    bool iconPending = false;
};

SdlApp::SdlApp() : impl_(std::make_unique<Impl>()) {}

SdlApp::~SdlApp() {
    Close();
}

namespace {

// True when the user picked the renderer (SDL_RENDER_DRIVER or the hint set in code).
bool RenderDriverChosen() {
    // An empty value counts as no choice, so the checks that steer away from CPU rasterising still
    // apply.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver != nullptr && *driver != '\0';
}

// A GPU shows as a DRM render node; without one Mesa can only offer llvmpipe or softpipe.
bool GpuPresent() {
#ifdef __EMSCRIPTEN__
    return true; // a browser's WebGL: the browser rasterises it, on its GPU or its own fallback
#else
    // With the error code, a missing /dev/dri gives an empty iteration instead of an exception,
    // and the answer is false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        // rfind from position 0 is a prefix test: "renderD128" matches, while "card0" does not.
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return false;
#endif
}

// The GL_RENDERER string of an OpenGL renderer's context (empty for other renderers).
std::string GlRendererString(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The name is looked at only when the query succeeded, as `info` is uninitialised otherwise.
    // The prefix covers both "opengl" and "opengles2".
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) {
        return {};
    }
    using GetString = const unsigned char* (*)(unsigned int);
    // Looked up at run time through SDL, so the program needs no link to a GL library. The call
    // needs a current GL context, hence the renderer check above.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// Searches for a part of the string because drivers add details around the name. The empty string
// of a renderer that is not OpenGL matches nothing, so such a renderer is kept.
bool IsCpuRasteriser(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer"}) {
        if (glRenderer.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

// Looks at the environment only and starts no part of SDL. A variable set to an empty string
// counts as unset; `why` is written only when the result is false.
bool SdlApp::DisplayAvailable(std::string& why) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((driver != nullptr && *driver != '\0') || (x11 != nullptr && *x11 != '\0') ||
        (wayland != nullptr && *wayland != '\0')) {
        return true;
    }
    why = "no display found (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset)";
    return false;
}

std::string SdlApp::PreferencePath(const std::string& organisation, const std::string& application) {
    // SDL hands over ownership of this string, so it is copied and then released with SDL_free. On
    // failure it is null and the caller gets an empty path.
    char* path = SDL_GetPrefPath(organisation.c_str(), application.c_str());
    std::string out = path != nullptr ? path : "";
    SDL_free(path);
    return out;
}

void SdlApp::InstallUriOpener() {
    // The handler has no result to return, so a failed open shows only in the log.
    System::SetURIOpener([](const std::string& uri) {
        if (SDL_OpenURL(uri.c_str()) != 0) {
            log::Error("sdl: cannot open " + uri + ": " + SDL_GetError());
        }
    });
}

// Starts from a closed state, so it can be called again on an open app. Once SDL has started, each
// failure goes through Close, which releases whatever was made up to then; `error` is set whenever
// the result is false.
bool SdlApp::Open(const Options& options, std::string& error) {
    Close();
    Impl& m = *impl_;
    // A video driver named in the environment takes precedence over the offscreen one, and the
    // hint has to be set before SDL_Init picks a driver.
    if (options.offscreen && std::getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    // Asks for linear filtering. SDL reads this hint as each texture is created, so it is set
    // before the caches exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // From here on Close has to call SDL_Quit; after a failed SDL_Init it must not.
    m.ownsSdl = true;
    Uint32 flags = options.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (options.fullscreen && !options.offscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (options.highDpi) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    }
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (m.window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        Close();
        return false;
    }
    m.icon = options.icon;
    m.iconPending = !options.offscreen && !m.icon.empty(); // set after the first frame is up
    std::string why;
    const bool chosen = RenderDriverChosen();
    // A renderer the user named skips this test and the CPU rasteriser test below, so an explicit
    // choice of a slow driver is respected.
    if (!chosen && !GpuPresent()) {
        why = "no GPU render node in /dev/dri, so GL would rasterise on the CPU";
    } else {
        Uint32 rflags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        // On a GPU renderer queued draws with the same texture and blending go out as one draw call
        // (SDL batches only where no renderer was named): fewer calls, and Mesa allocates in every
        // one. The software renderer gains nothing from it and keeps drawing at once.
        const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const bool software = named != nullptr && std::string_view(named) == "software";
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, software ? "0" : "1");
        m.renderer = SDL_CreateRenderer(m.window, -1, rflags);
        // SDL reads the hint while it creates a renderer. Clearing it here keeps the value from
        // reaching the software renderer that may be created below.
        SDL_ResetHint(SDL_HINT_RENDER_BATCHING);
        // Null is ruled out first because the next branch queries the renderer. The `gl` declared
        // in that branch's condition is still in scope in the final else.
        if (m.renderer == nullptr) {
            why = std::string("no accelerated renderer: ") + SDL_GetError();
        } else if (const std::string gl = GlRendererString(m.renderer); !chosen && IsCpuRasteriser(gl)) {
            why = "the GL driver is " + gl + ", a CPU rasteriser";
            // The null pointer left behind is what sends control to the software fallback below.
            SDL_DestroyRenderer(m.renderer);
            m.renderer = nullptr;
        } else {
            why = chosen ? "SDL_RENDER_DRIVER" : "accelerated";
            if (!gl.empty()) {
                why += ", " + gl;
            }
        }
    }
    // Reached without a renderer in three cases: no GPU node, a failed creation, or a GL driver
    // that turned out to rasterise on the CPU.
    if (m.renderer == nullptr) {
        // Drawing straight into the window's pixels keeps Mesa out of the process altogether.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (m.renderer == nullptr) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m.renderer, &info) == 0) {
        m.rendererName = info.name;
        // Taken from what the renderer reports rather than from `options.vsync`, since the flag
        // given at creation is only a request.
        m.vsyncAsked = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m.window);
    // 0 stands for an unknown rate: no display index, or no mode to be had for it. The log text
    // below then names the pacer's default rate.
    const int refresh =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    // Only an offscreen 0 is changed: it becomes -1, while an offscreen 60 stays 60 and a windowed
    // 0 stays 0.
    const int fps = options.fps == 0 && options.offscreen ? -1 : options.fps;
    m.pacer.emplace(refresh, m.vsyncAsked, fps);
    std::string pacing = m.vsyncAsked ? "vsync on" : "vsync off";
    // With vsync on and no rate asked for, the cap is not announced as settled; if the pacer is
    // still probing, the other branch words it as a condition.
    if (m.pacer->CapFps() > 0 && (!m.vsyncAsked || options.fps > 0)) {
        pacing += ", frames capped at " + std::to_string(m.pacer->CapFps()) + " fps";
    } else if (m.pacer->Probing()) {
        pacing += " (capped at " + std::to_string(refresh > 0 ? refresh : FramePacer::kDefaultRefreshHz) +
                  " fps if presents do not wait for it)";
    }
    log::Debug("sdl: renderer " + m.rendererName + " (" + why + "), " + pacing);
    // SDL now scales and letterboxes the drawing and also converts mouse events to logical pixels,
    // which PumpEvents relies on.
    SDL_RenderSetLogicalSize(m.renderer, static_cast<int>(Canvas::kDesignWidth),
                             static_cast<int>(Canvas::kDesignHeight));
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    m.painter = std::make_unique<Painter>(m.renderer);
    m.textures = std::make_unique<TextureCache>(m.renderer);
    // The painter keeps plain pointers to the atlas and the texture cache, so both must outlive
    // its last draw. The atlas may be null, and then every texture is its own.
    m.painter->UseAtlas(m.textures->Atlas());
    m.painter->UseTints(m.textures.get());
    m.fonts = std::make_unique<FontCache>(m.renderer);
    m.effects = std::make_unique<EffectDrawer>(*m.painter, *m.textures);
    m.worldDrawer = std::make_unique<WorldDrawer>(*m.painter, *m.textures, *m.fonts, *m.effects);
    m.uiDrawer = std::make_unique<UiDrawer>(*m.painter, *m.textures, *m.fonts, *m.effects);
    m.fonts->Available();
    if (options.audio) {
        m.sound.OpenOnFirstSound();
    }
    // SDL can have text input on as soon as video starts. PumpEvents switches it on when something
    // has the focus.
    SDL_StopTextInput();
    // A quit event from an earlier session would otherwise make the first PumpEvents return false.
    m.closed = false;
    m.firstPresented = false;
    return true;
}

// Pushes one invisible triangle through the textured, blended path, so that the driver can build
// what it needs before a real frame calls for it. It needs an open renderer with an atlas and
// otherwise does nothing.
void SdlApp::PrepareDrawing() {
    Impl& m = *impl_;
    if (m.renderer == nullptr || m.textures->Atlas() == nullptr) {
        return; // the software renderer has no drawing code to build
    }
    // A texture like the atlas pages (ARGB8888, a power-of-two side, linear filtering, blended), drawn
    // fully transparent onto one pixel, and handed to the driver at once.
    SDL_Texture* texture =
        SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    if (texture == nullptr) {
        return;
    }
    const Uint32 pixels[4] = {};
    // The pitch is 8 bytes: two pixels a row at four bytes each.
    SDL_UpdateTexture(texture, nullptr, pixels, 8);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Alpha 0 under normal blending leaves the target as it was, so the draw cannot show in a
    // frame.
    const SDL_Color clear{255, 255, 255, 0};
    const SDL_Vertex quad[3] = {{{0, 0}, clear, {0, 0}}, {{1, 0}, clear, {1, 0}}, {{0, 1}, clear, {0, 1}}};
    SDL_RenderGeometry(m.renderer, texture, quad, 3, nullptr, 0);
    // With batching on, the triangle would otherwise wait in SDL's queue until a later flush or
    // present.
    SDL_RenderFlush(m.renderer);
    SDL_DestroyTexture(texture);
}

// Follows the renderer, not the quit flag: after a quit event this stays true until Close runs.
bool SdlApp::IsOpen() const {
    return impl_->renderer != nullptr;
}

// Can be called repeatedly or after a partial Open, since each handle is cleared once released.
// Owners of textures, such as the painter with its white pixel, go before the renderer, because
// SDL_DestroyRenderer frees the renderer's textures and would leave them with dangling pointers.
// SDL_Quit comes last, as the calls before it still need SDL running.
void SdlApp::Close() {
    Impl& m = *impl_;
    m.sound.Close();
    m.uiDrawer.reset();
    m.worldDrawer.reset();
    m.effects.reset();
    m.fonts.reset();
    m.textures.reset();
    m.painter.reset();
    if (m.renderer != nullptr) {
        SDL_DestroyRenderer(m.renderer);
        m.renderer = nullptr;
    }
    if (m.window != nullptr) {
        SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (m.ownsSdl) {
        SDL_Quit();
        m.ownsSdl = false;
    }
}

// Empties the whole SDL queue, then settles pause and text input once from the resulting state.
// Returns false after a quit event or when the system reports a quit request.
bool SdlApp::PumpEvents(World& world) {
    Impl& m = *impl_;
    world.screen() = {static_cast<int>(Canvas::kDesignWidth), static_cast<int>(Canvas::kDesignHeight)};
    // Flips the vertical axis: logical (540, 200), near the top, becomes (540, 1720).
    auto toScreen = [](int x, int y) {
        // Mouse positions arrive in logical pixels (Y down); the world counts from the bottom.
        return Vec2{static_cast<float>(x), Canvas::kDesignHeight - static_cast<float>(y)};
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            m.closed = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) {
                // Remembered because the motion events below are queued with it, which tells a
                // drag from a plain move.
                m.pointerDown = e.type == SDL_MOUSEBUTTONDOWN;
                world.input().QueuePointer(m.pointerDown, toScreen(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            world.input().QueuePointer(m.pointerDown, toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_TEXTINPUT:
            EventSystem::Of(world).TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // SDL sends no text event for backspace, so it is taken from the key. Key repeats
            // arrive as further key-down events, so holding it goes on deleting.
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                EventSystem::Of(world).Backspace();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            m.minimised = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            m.minimised = false;
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The static layer's texture lost what it held: it is drawn again.
            if (m.worldDrawer) {
                m.worldDrawer->DropLayer();
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                m.minimised = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                m.minimised = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                m.focused = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m.focused = true;
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
    // Evaluated after the loop, so a focus loss and gain within one pump cancel out. If a window
    // is both minimised and unfocused, both must end before the pause does.
    bool wantPaused = m.minimised || !m.focused;
    if (wantPaused != m.paused) {
        m.paused = wantPaused; // the front end tells the game (Paused())
        m.sound.SetPaused(wantPaused);
        if (wantPaused && m.pointerDown) {
            // A press that was held while the app left would otherwise never be released.
            m.pointerDown = false;
            // The release is queued at the last known position, as no event supplies one.
            world.input().QueuePointer(false, world.input().PointerPosition());
        }
    }
    bool wantText = EventSystem::Of(world).Focused() != nullptr;
    // SDL is called only on a change, because starting text input can bring up an on-screen
    // keyboard.
    if (wantText != m.textInput) {
        m.textInput = wantText;
        if (wantText) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
    return !m.closed && !System::QuitRequested();
}

// The UI is drawn second and so lies over the world. The screen size is set here too, so drawing
// does not depend on PumpEvents having run first.
void SdlApp::Draw(World& world) {
    Impl& m = *impl_;
    if (m.renderer == nullptr) {
        return;
    }
    world.screen() = {static_cast<int>(Canvas::kDesignWidth), static_cast<int>(Canvas::kDesignHeight)};
    m.worldDrawer->Draw(world);
    m.uiDrawer->Draw(world);
}

void SdlApp::Present() {
    Impl& m = *impl_;
    if (m.renderer == nullptr) {
        return;
    }
    SDL_RenderPresent(m.renderer);
    if (!m.firstPresented) {
        m.firstPresented = true;
        // Seconds since the epoch, so the log line can be compared with a time noted by another
        // process.
        const double wall =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        char line[96];
        std::snprintf(line, sizeof line, "sdl: first frame presented at %.6f", wall);
        log::Debug(line);
    }
    if (m.pacer) {
        // Read before AfterPresent so that the one call in which probing ends can be recognised,
        // and the message below is logged at that moment only.
        const bool probing = m.pacer->Probing();
        // Taken after SDL_RenderPresent returned, so any wait for vsync already lies before this
        // time.
        const FramePacer::Clock::time_point now = FramePacer::Clock::now();
        const FramePacer::Clock::time_point wake = m.pacer->AfterPresent(now);
        if (probing && !m.pacer->Probing() && !m.pacer->VsyncBlocks()) {
            log::Debug("sdl: presents do not wait for vsync; frames capped at " +
                       std::to_string(m.pacer->CapFps()) + " fps");
        }
        // A wake time that is not in the future means the frame is due or late, and the next one
        // starts at once.
        if (wake > now) {
            std::this_thread::sleep_until(wake);
        }
    }
    // The flag drops before the file is tried, so an icon that cannot be found or rasterised costs
    // one attempt, not one per frame.
    if (m.iconPending) {
        // The game's icon on the window, once the player already sees the game.
        m.iconPending = false;
        if (auto file = Resources::Resolve(m.icon, {".svg"})) {
            if (SDL_Surface* icon = TextureCache::RasterizeSvg(*file, 128, Sprites::ReadPixelSize(*file))) {
                SDL_SetWindowIcon(m.window, icon);
                // SDL_SetWindowIcon makes its own copy, so the surface can go right away.
                SDL_FreeSurface(icon);
            }
        }
    }
}

void SdlApp::PlaySounds() {
    impl_->sound.Play();
}

// Copies what is in the back buffer, so it belongs after Draw and before Present: SDL does not
// define the buffer's contents after a present. If the read itself fails, `out` already has the
// new size.
bool SdlApp::ReadPixels(Pixels& out) {
    Impl& m = *impl_;
    if (m.renderer == nullptr) {
        return false;
    }
    int w = 0, h = 0;
    // The size in real output pixels, which on a high-DPI window can exceed the window's own size.
    if (SDL_GetRendererOutputSize(m.renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    out.width = w;
    out.height = h;
    // Widened to size_t before multiplying, so large sizes do not overflow int; 1080 x 1920 takes
    // 8,294,400 bytes.
    out.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    // Read the whole output, letterbox included: the logical viewport would clip it.
    SDL_RenderSetLogicalSize(m.renderer, 0, 0);
    SDL_RenderSetViewport(m.renderer, nullptr);
    SDL_RenderSetScale(m.renderer, 1, 1);
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A, the order Pixels::At reads.
    int rc = SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, out.rgba.data(), w * 4);
    // Restored before the result is checked, so a failed read does not leave later frames
    // unscaled.
    SDL_RenderSetLogicalSize(m.renderer, static_cast<int>(Canvas::kDesignWidth),
                             static_cast<int>(Canvas::kDesignHeight));
    if (rc != 0) {
        log::Error(std::string("sdl: cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Puts a made-up event in SDL's queue, so the next PumpEvents handles it on the same path as a
// real one. Without a window it does nothing.
void SdlApp::PushTestEvent(TestEvent event, int x, int y, const std::string& text) {
    Impl& m = *impl_;
    if (m.window == nullptr) {
        return;
    }
    SDL_Event e{};
    Uint32 id = SDL_GetWindowID(m.window);
    auto window = [&](Uint8 what) {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
    };
    switch (event) {
    case TestEvent::PointerDown:
    case TestEvent::PointerUp:
        e.type = event == TestEvent::PointerDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        // The window id matters: SDL's renderer converts mouse positions to logical pixels only
        // for events of its own window, so `x` and `y` are window coordinates here.
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = event == TestEvent::PointerDown ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        break;
    case TestEvent::PointerMove:
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        break;
    case TestEvent::Minimise:
        window(SDL_WINDOWEVENT_MINIMIZED);
        break;
    case TestEvent::Restore:
        window(SDL_WINDOWEVENT_RESTORED);
        break;
    case TestEvent::FocusLost:
        window(SDL_WINDOWEVENT_FOCUS_LOST);
        break;
    case TestEvent::FocusGained:
        window(SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case TestEvent::Text:
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        // The event holds a fixed array, so longer text is cut to fit and still ends in a zero
        // byte.
        SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
        break;
    }
    SDL_PushEvent(&e);
}

// Changes only inside PumpEvents, so it shows the state as of the last pump.
bool SdlApp::Paused() const {
    return impl_->paused;
}

// The name outlives Close; it is replaced when a later Open can query its renderer.
const std::string& SdlApp::RendererName() const {
    return impl_->rendererName;
}

bool SdlApp::VsyncAsked() const {
    return impl_->vsyncAsked;
}

// False until probing has finished, so true means a measured result and not just a granted
// request.
bool SdlApp::VsyncBlocks() const {
    return impl_->vsyncAsked && impl_->pacer && impl_->pacer->VsyncBlocks() && !impl_->pacer->Probing();
}

// 0 before the first successful Open. The pacer is not reset by Close, so afterwards this still
// gives the last session's cap.
int SdlApp::FrameCap() const {
    return impl_->pacer ? impl_->pacer->CapFps() : 0;
}

// 0 while closed, because the count lives in the world drawer that Close destroys.
size_t SdlApp::LastWorldItems() const {
    return impl_->worldDrawer != nullptr ? impl_->worldDrawer->LastItemCount() : 0;
}

} // namespace engine::sdl

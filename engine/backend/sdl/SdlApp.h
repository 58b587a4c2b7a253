// The SDL front end's window: video, renderer, fonts, textures, sound and the event pump, with the
// drawing of the world and the UI on top of it. The only place besides the drawers that talks to SDL.
//
// Contract. Open() creates a resizable window (or a hidden offscreen one for pictures and tests) with
// an accelerated renderer and vsync, falling back to the software renderer; where there is no GPU
// (no DRM render node, or Mesa's llvmpipe) it takes SDL's software renderer with framebuffer
// acceleration off unless SDL_RENDER_DRIVER names one, and logs which it uses. The renderer keeps a
// logical size of 1080 x 1920, scaled with its aspect ratio kept. The world's screen is that logical
// size, so pointer positions, the camera and the canvases all speak the same pixels (origin bottom
// left, Y up).
// PumpEvents() turns mouse and touch into the primary pointer, keyboard text into the focused input
// field, and minimising or losing focus into Paused() (restoring clears it; the sound pauses with it,
// the front end tells the game). Main thread only.
#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

namespace engine::sdl {

class Pixels;

class SdlApp {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool fullscreen = false;
        bool offscreen = false; // hidden window, offscreen video driver unless one is set
        bool vsync = true;
        // Frames per second without blocking vsync: 0 caps at the display's refresh rate (60 Hz where it
        // is unknown) in a shown window and leaves an offscreen one uncapped; N caps at N; negative
        // never caps.
        int fps = 0;
        bool audio = true;
        bool highDpi = false; // a drawable at the display's pixel density (the browser's canvas)
        std::string title;    // the window's title, as the game names itself
        std::string icon;     // the resource of the window's icon (an SVG), none when empty
    };

    SdlApp();
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    bool Open(const Options& options, std::string& error);
    // Has a GL driver that builds its drawing code on first use (Mesa's llvmpipe compiles a shader
    // for each new combination of state) build it now for the state most of the game's draws use, with
    // one invisible draw: a front end can run the game's boot on another thread meanwhile.
    void PrepareDrawing();
    void Close();
    bool IsOpen() const;

    // False once the window was closed (or the game asked to quit through System::Quit).
    bool PumpEvents(World& world);
    // Draws the world and the UI into the back buffer; read it with ReadPixels before Present.
    void Draw(World& world);
    // Shows the frame, then holds the loop to the frame cap when vsync does not (FramePacer). The first
    // present logs "sdl: first frame presented" with the wall clock, for start-up measurements.
    void Present();
    // Starts and stops the sounds the audio sources asked for this frame.
    void PlaySounds();
    bool ReadPixels(Pixels& out);

    // Events as the window system would deliver them (window pixels), for tests of the event pump.
    enum class TestEvent {
        PointerDown,
        PointerUp,
        PointerMove,
        Minimise,
        Restore,
        FocusLost,
        FocusGained,
        Text
    };
    void PushTestEvent(TestEvent event, int x = 0, int y = 0, const std::string& text = {});

    bool Paused() const;
    const std::string& RendererName() const;
    // Whether the renderer was made with vsync, and whether its presents are seen to wait for it.
    bool VsyncAsked() const;
    bool VsyncBlocks() const;
    // The frame cap now in force (0: none, vsync or the caller's choice paces the frames).
    int FrameCap() const;
    // Items the world drawer drew in the last frame.
    size_t LastWorldItems() const;

    // True when a window can be shown (a display or an explicit video driver); `why` says otherwise.
    static bool DisplayAvailable(std::string& why);
    // The user's data folder "<user data>/<organisation>/<application>/" (SDL's preference path,
    // created when missing); empty when there is none.
    static std::string PreferencePath(const std::string& organisation, const std::string& application);
    // Lets System::OpenURI hand links to the desktop (SDL_OpenURL).
    static void InstallUriOpener();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::sdl

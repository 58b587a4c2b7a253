// SDL_mixer playback of the frame's sound events, silent when no device opens.
#include "engine/backend/sdl/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SharedLibrary.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

// SDL_mixer, and the fourteen codec and synthesiser libraries only it needs, are loaded with the first
// sound rather than linked: a game that has made no sound yet neither maps them (about 2 MB resident)
// nor pays for loading them at start-up (about 8 ms before main).
struct Mixer {
    void* library = nullptr;
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    void (*CloseAudio)() = nullptr;
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int) = nullptr;
    int (*Playing)(int) = nullptr;
    Mix_Chunk* (*GetChunk)(int) = nullptr;
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*Volume)(int, int) = nullptr;
    void (*Pause)(int) = nullptr;
    void (*Resume)(int) = nullptr;
};

Mixer& Mix() {
    static Mixer mixer;
    return mixer;
}

bool LoadMixer() {
    Mixer& m = Mix();
    if (m.library != nullptr) {
        return true;
    }
#ifdef __EMSCRIPTEN__
    // The browser build links SDL_mixer statically: the functions are taken as they are.
    static int linked = 0;
    m.library = &linked;
    bool ok = true;
    auto get = [](auto& fn, auto linkedFn) { fn = linkedFn; };
#define FIRELANE_MIX_FUNCTION(name) name
#else
    m.library = LoadFirstLibrary({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"});
    if (m.library == nullptr) {
        return false;
    }
    bool ok = true;
    auto get = [&](auto& fn, const char* symbol) { ResolveFunction(m.library, fn, symbol, ok); };
#define FIRELANE_MIX_FUNCTION(name) #name
#endif
    get(m.OpenAudio, FIRELANE_MIX_FUNCTION(Mix_OpenAudio));
    get(m.AllocateChannels, FIRELANE_MIX_FUNCTION(Mix_AllocateChannels));
    get(m.HaltChannel, FIRELANE_MIX_FUNCTION(Mix_HaltChannel));
    get(m.FreeChunk, FIRELANE_MIX_FUNCTION(Mix_FreeChunk));
    get(m.CloseAudio, FIRELANE_MIX_FUNCTION(Mix_CloseAudio));
    get(m.LoadWAV_RW, FIRELANE_MIX_FUNCTION(Mix_LoadWAV_RW));
    get(m.Playing, FIRELANE_MIX_FUNCTION(Mix_Playing));
    get(m.GetChunk, FIRELANE_MIX_FUNCTION(Mix_GetChunk));
    get(m.PlayChannelTimed, FIRELANE_MIX_FUNCTION(Mix_PlayChannelTimed));
    get(m.Volume, FIRELANE_MIX_FUNCTION(Mix_Volume));
    get(m.Pause, FIRELANE_MIX_FUNCTION(Mix_Pause));
    get(m.Resume, FIRELANE_MIX_FUNCTION(Mix_Resume));
#undef FIRELANE_MIX_FUNCTION
    if (!ok) {
        SDL_UnloadObject(m.library);
        m = Mixer{};
    }
    return ok;
}

} // namespace

SoundPlayer::~SoundPlayer() {
    Close();
}

bool SoundPlayer::Open() {
    if (tried_) {
        return open_;
    }
    tried_ = true;
    if (!LoadMixer()) {
        log::Error(std::string("sdl: no sound (SDL_mixer does not load: ") + SDL_GetError() +
                   "); the game plays silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Error(std::string("sdl: no sound (the audio device does not open: ") + SDL_GetError() +
                   "); the game plays silent");
        return false;
    }
    Mix().AllocateChannels(24);
    open_ = true;
    return true;
}

void SoundPlayer::Close() {
    if (!open_) {
        return;
    }
    Mix().HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
        if (chunk != nullptr) {
            Mix().FreeChunk(chunk);
        }
    }
    chunks_.clear();
    Mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* SoundPlayer::Chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = Mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (chunk == nullptr) {
        log::Error("sdl: cannot read the sound " + file + ": " + SDL_GetError());
    }
    chunks_[file] = chunk;
    return chunk;
}

void SoundPlayer::Play() {
    std::vector<SoundEvent>& events = events_;
    AudioSource::TakeEvents(events);
    lastStarted_ = 0;
    if (!open_ && openOnFirstSound_ && !tried_) {
        bool starts = std::any_of(events.begin(), events.end(), [](const SoundEvent& e) {
            return e.kind != SoundEvent::Kind::Stop && !e.File().empty();
        });
        if (starts) {
            Open();
        }
    }
    if (!open_) {
        return;
    }
    for (const SoundEvent& e : events) {
        auto owned = channelOfSource_.find(e.source);
        // The channel may have finished and been taken by another sound since: only stop our own.
        bool ownsChannel = owned != channelOfSource_.end() && Mix().Playing(owned->second.first) != 0 &&
                           Mix().GetChunk(owned->second.first) == owned->second.second;
        if (e.kind == SoundEvent::Kind::Stop || e.kind == SoundEvent::Kind::Play) {
            if (ownsChannel) {
                Mix().HaltChannel(owned->second.first);
            }
            channelOfSource_.erase(e.source);
            if (e.kind == SoundEvent::Kind::Stop) {
                continue;
            }
        }
        if (e.File().empty()) {
            continue;
        }
        Mix_Chunk* chunk = Chunk(e.File().native());
        if (chunk == nullptr) {
            continue;
        }
        bool loop = e.kind == SoundEvent::Kind::Play && e.loop;
        int channel = Mix().PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
        if (channel < 0) {
            continue; // every channel busy: this one is skipped
        }
        Mix().Volume(channel, static_cast<int>(std::clamp(e.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        if (e.kind == SoundEvent::Kind::Play) {
            channelOfSource_[e.source] = {channel, chunk};
        }
        ++lastStarted_;
    }
}

void SoundPlayer::SetPaused(bool paused) {
    if (!open_) {
        return;
    }
    if (paused) {
        Mix().Pause(-1);
    } else {
        Mix().Resume(-1);
    }
}

} // namespace engine::sdl

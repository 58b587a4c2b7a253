// SDL_mixer playback of the frame's sound events, silent when no device opens.
#include "engine/backend/sdl/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine::sdl {

SoundPlayer::~SoundPlayer() {
    Close();
}

bool SoundPlayer::Open() {
    if (tried_) {
        return open_;
    }
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log::Error(std::string("sdl: no sound (the audio device does not open: ") + SDL_GetError() +
                   "); the game plays silent");
        return false;
    }
    Mix_AllocateChannels(24);
    open_ = true;
    return true;
}

void SoundPlayer::Close() {
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

Mix_Chunk* SoundPlayer::Chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) {
        log::Error("sdl: cannot read the sound " + file + ": " + Mix_GetError());
    }
    chunks_[file] = chunk;
    return chunk;
}

void SoundPlayer::Play() {
    std::vector<SoundEvent> events = AudioSource::TakeEvents();
    lastStarted_ = 0;
    if (!open_ && openOnFirstSound_ && !tried_) {
        bool starts = std::any_of(events.begin(), events.end(), [](const SoundEvent& e) {
            return e.kind != SoundEvent::Kind::Stop && !e.file.empty();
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
        bool ownsChannel = owned != channelOfSource_.end() && Mix_Playing(owned->second.first) != 0 &&
                           Mix_GetChunk(owned->second.first) == owned->second.second;
        if (e.kind == SoundEvent::Kind::Stop || e.kind == SoundEvent::Kind::Play) {
            if (ownsChannel) {
                Mix_HaltChannel(owned->second.first);
            }
            channelOfSource_.erase(e.source);
            if (e.kind == SoundEvent::Kind::Stop) {
                continue;
            }
        }
        if (e.file.empty()) {
            continue;
        }
        Mix_Chunk* chunk = Chunk(e.file.string());
        if (chunk == nullptr) {
            continue;
        }
        bool loop = e.kind == SoundEvent::Kind::Play && e.loop;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) {
            continue; // every channel busy: this one is skipped
        }
        Mix_Volume(channel, static_cast<int>(std::clamp(e.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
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
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

} // namespace engine::sdl

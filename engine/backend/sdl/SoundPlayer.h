// Plays the sound events of the audio sources through SDL_mixer.
//
// Contract. Open() tries the audio device once; when it cannot open (no sound device), that is logged
// once and every later call does nothing, so the game plays silent. Each frame Play() drains the
// process-wide sound events: a source's Play replaces what that source played (looping when asked),
// Stop ends it, a one-shot plays beside everything else. WAV data is read on first use and kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"

typedef struct Mix_Chunk Mix_Chunk;

namespace engine::sdl {

class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool Open();
    // Opens the device when the first sound is asked for instead: a game that has not made a sound
    // yet has no audio device, mixer thread or buffers (start-up and exit are the quicker for it).
    void OpenOnFirstSound() { openOnFirstSound_ = true; }
    bool IsOpen() const { return open_; }
    void Play();
    void SetPaused(bool paused);
    void Close();
    // How many events the last Play() handed to the mixer (tests).
    int LastStarted() const { return lastStarted_; }

private:
    Mix_Chunk* Chunk(const std::string& file);

    bool open_ = false;
    bool tried_ = false;
    bool openOnFirstSound_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<uint64_t, std::pair<int, Mix_Chunk*>> channelOfSource_; // what each source plays now
    int lastStarted_ = 0;
    std::vector<SoundEvent> events_; // the frame's sound events, its buffer kept from frame to frame
};

} // namespace engine::sdl

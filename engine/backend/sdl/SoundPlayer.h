// Plays the sound events of the audio sources on SDL's audio device, through the game's own mixer.
//
// Contract. Open() tries the audio device once; when it cannot open (no sound device), that is logged
// once and every later call does nothing, so the game plays silent. Each frame Play() drains the
// process-wide sound events: a source's Play replaces what that source played (looping when asked),
// Stop ends it, a one-shot plays beside everything else; with every channel busy a new sound is
// skipped. WAV data is read on first use, converted to the device's format and kept. The device's
// thread mixes; every change to the channels from the game's thread is made under the device's lock.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SoundMixer.h"

namespace engine::sdl {

class SoundPlayer {
public:
    static constexpr int kRate = 44100;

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
    // Holds every channel where it is (the device stops asking for samples) and lets them go on.
    void SetPaused(bool paused);
    void Close();
    // How many events the last Play() handed to the mixer (tests).
    int LastStarted() const { return lastStarted_; }

private:
    const MixSound* Sound(const std::string& file);
    static void SDLCALL Fill(void* mixer, Uint8* stream, int bytes);

    bool open_ = false;
    bool tried_ = false;
    bool openOnFirstSound_ = false;
    bool paused_ = false;
    SDL_AudioDeviceID device_ = 0;
    // Read by the device's thread: changed only under the device's lock.
    SoundMixer mixer_;
    std::map<std::string, std::unique_ptr<MixSound>> sounds_; // null for a file that did not read
    std::map<uint64_t, SoundMixer::Voice> voiceOfSource_;     // what each source plays now
    int lastStarted_ = 0;
    std::vector<SoundEvent> events_; // the frame's sound events, its buffer kept from frame to frame
};

} // namespace engine::sdl

// Playback of the frame's sound events on SDL's audio device, silent when no device opens.
#include "engine/backend/sdl/SoundPlayer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

constexpr int kDeviceChannels = 2;
constexpr Uint16 kDeviceFrames = 1024;

// Reads a WAV file and converts it to 16-bit samples at the device's rate, keeping a mono file mono (the
// mixer plays it on both sides: half the memory of a stereo copy); null with the reason in SDL_GetError.
std::unique_ptr<MixSound> ReadWav(const std::string& file) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (in == nullptr) {
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV_RW(in, 1, &spec, &data, &bytes) == nullptr) {
        return nullptr;
    }
    auto sound = std::make_unique<MixSound>();
    sound->channels = spec.channels == 1 ? 1 : kDeviceChannels;
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          static_cast<Uint8>(sound->channels), SoundPlayer::kRate) < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    cvt.len = static_cast<int>(bytes);
    cvt.buf =
        static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(cvt.len) * static_cast<size_t>(cvt.len_mult)));
    if (cvt.buf == nullptr) {
        SDL_FreeWAV(data);
        SDL_OutOfMemory();
        return nullptr;
    }
    std::memcpy(cvt.buf, data, bytes);
    SDL_FreeWAV(data);
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(sound->channels);
    const size_t frames = static_cast<size_t>(cvt.len_cvt) / frameBytes;
    sound->samples.resize(frames * static_cast<size_t>(sound->channels));
    std::memcpy(sound->samples.data(), cvt.buf, frames * frameBytes);
    SDL_free(cvt.buf);
    return sound;
}

// Holds the audio device's lock for a scope: the device's thread is not mixing meanwhile.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

} // namespace

SoundPlayer::~SoundPlayer() {
    Close();
}

void SDLCALL SoundPlayer::Fill(void* mixer, Uint8* stream, int bytes) {
    // The device was opened as 16-bit stereo with no format changes allowed: SDL converts from it.
    static_cast<SoundMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                         bytes / static_cast<int>(sizeof(int16_t) * kDeviceChannels));
}

bool SoundPlayer::Open() {
    if (tried_) {
        return open_;
    }
    tried_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = kDeviceFrames;
    want.callback = &SoundPlayer::Fill;
    want.userdata = &mixer_;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Error(std::string("sdl: no sound (the audio device does not open: ") + SDL_GetError() +
                   "); the game plays silent");
        return false;
    }
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log::Error(std::string("sdl: no sound (the audio device does not open: ") + SDL_GetError() +
                   "); the game plays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0); // a device opens paused
    return true;
}

void SoundPlayer::Close() {
    if (!open_) {
        return;
    }
    {
        DeviceLock lock(device_);
        mixer_.StopAll();
    }
    SDL_CloseAudioDevice(device_); // waits for the device's thread: nothing reads the sounds after it
    device_ = 0;
    sounds_.clear();
    voiceOfSource_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

const MixSound* SoundPlayer::Sound(const std::string& file) {
    if (auto it = sounds_.find(file); it != sounds_.end()) {
        return it->second.get();
    }
    std::unique_ptr<MixSound> sound = ReadWav(file);
    if (sound == nullptr) {
        log::Error("sdl: cannot read the sound " + file + ": " + SDL_GetError());
    }
    return (sounds_[file] = std::move(sound)).get();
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
        // Read (the first time) before taking the lock: the device's thread does not wait for a file.
        const MixSound* sound =
            e.kind == SoundEvent::Kind::Stop || e.File().empty() ? nullptr : Sound(e.File().native());
        const bool replaces = e.kind == SoundEvent::Kind::Stop || e.kind == SoundEvent::Kind::Play;
        auto owned = replaces ? voiceOfSource_.find(e.source) : voiceOfSource_.end();
        SoundMixer::Voice voice;
        {
            DeviceLock lock(device_);
            if (owned != voiceOfSource_.end()) {
                mixer_.Stop(owned->second); // only what this source started, if it still plays
            }
            if (sound != nullptr) {
                voice = mixer_.Start(*sound, e.kind == SoundEvent::Kind::Play && e.loop, e.volume);
            }
        }
        if (owned != voiceOfSource_.end()) {
            voiceOfSource_.erase(owned);
        }
        if (!voice) {
            continue; // a stop, no clip, a file that does not read, or every channel busy: skipped
        }
        if (e.kind == SoundEvent::Kind::Play) {
            voiceOfSource_[e.source] = voice;
        }
        ++lastStarted_;
    }
}

void SoundPlayer::SetPaused(bool paused) {
    paused_ = paused;
    if (open_) {
        SDL_PauseAudioDevice(device_, paused ? 1 : 0);
    }
}

} // namespace engine::sdl

// The game's own mixer: a fixed set of channels, each playing one sound once or in a loop at a volume,
// summed into 16-bit stereo.
//
// Contract. Start puts a sound on the first free channel and returns the voice that names that
// playing (channel and a serial of the start), or no voice when every channel is busy: the sound is
// skipped. A one-shot frees its channel when its last frame has been mixed; a loop wraps to its first
// frame until stopped. Stop and Playing take a voice, so a channel that finished and went to another
// sound since is never stopped in that sound's place. Mix overwrites `frames` stereo frames with the
// sum of the channels, each scaled by its volume and clamped to int16, and advances them. Nothing here
// allocates or locks: the caller holds the audio device's lock around every call made while the
// device's thread may be mixing. A sound must outlive the channels that play it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::sdl {

// A sound in the device's sample format and rate: mono (played the same on both sides) or interleaved
// stereo.
struct MixSound {
    std::vector<int16_t> samples;
    int channels = 2; // 1 or 2
    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

class SoundMixer {
public:
    static constexpr int kChannels = 24;

    struct Voice {
        int channel = -1; // -1: no channel (nothing was started)
        uint32_t serial = 0;
        explicit operator bool() const { return channel >= 0; }
    };

    // `volume` is clamped to 0..1. An empty sound starts nothing.
    Voice Start(const MixSound& sound, bool loop, float volume);
    void Stop(Voice voice);
    void StopAll();
    bool Playing(Voice voice) const;
    int Busy() const; // channels playing

    void Mix(int16_t* out, int frames);

private:
    struct Channel {
        const MixSound* sound = nullptr; // null: free
        size_t frame = 0;                // next frame to mix
        int32_t gain = 0;                // volume in 1/256
        bool loop = false;
        uint32_t serial = 0;
    };
    std::array<Channel, kChannels> channels_{};
    uint32_t lastSerial_ = 0;
};

} // namespace engine::sdl

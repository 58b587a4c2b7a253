// Summing the channels into the device's buffer, a block of frames at a time.
#include "engine/backend/sdl/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::sdl {

namespace {

constexpr int kGainBits = 8; // volumes in 1/256 steps
constexpr int32_t kUnityGain = 1 << kGainBits;
// Frames summed at a time: the sums of a block are kept on the stack (2 KB).
constexpr size_t kBlockFrames = 256;

// Adds `count` frames of `sound` from `from` to the stereo sums `acc`, scaled by `gain`.
void Accumulate(const MixSound& sound, size_t from, size_t count, int32_t gain, int32_t* acc) {
    const int16_t* s = sound.samples.data();
    if (sound.channels == 1) {
        for (size_t i = 0; i < count; ++i) {
            const int32_t v = s[from + i] * gain;
            acc[2 * i] += v;
            acc[2 * i + 1] += v;
        }
        return;
    }
    s += 2 * from;
    for (size_t i = 0; i < 2 * count; ++i) {
        acc[i] += s[i] * gain;
    }
}

} // namespace

SoundMixer::Voice SoundMixer::Start(const MixSound& sound, bool loop, float volume) {
    if (sound.Frames() == 0) {
        return {};
    }
    for (int c = 0; c < kChannels; ++c) {
        Channel& ch = channels_[static_cast<size_t>(c)];
        if (ch.sound != nullptr) {
            continue;
        }
        if (++lastSerial_ == 0) {
            lastSerial_ = 1; // serial 0 names no playing
        }
        ch.sound = &sound;
        ch.frame = 0;
        ch.gain = static_cast<int32_t>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kUnityGain));
        ch.loop = loop;
        ch.serial = lastSerial_;
        return {c, lastSerial_};
    }
    return {};
}

bool SoundMixer::Playing(Voice voice) const {
    if (voice.channel < 0 || voice.channel >= kChannels) {
        return false;
    }
    const Channel& ch = channels_[static_cast<size_t>(voice.channel)];
    return ch.sound != nullptr && ch.serial == voice.serial;
}

void SoundMixer::Stop(Voice voice) {
    if (Playing(voice)) {
        channels_[static_cast<size_t>(voice.channel)].sound = nullptr;
    }
}

void SoundMixer::StopAll() {
    for (Channel& ch : channels_) {
        ch.sound = nullptr;
    }
}

int SoundMixer::Busy() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(),
                                          [](const Channel& ch) { return ch.sound != nullptr; }));
}

void SoundMixer::Mix(int16_t* out, int frames) {
    int32_t acc[2 * kBlockFrames];
    size_t left = frames > 0 ? static_cast<size_t>(frames) : 0;
    while (left > 0) {
        const size_t block = std::min(left, kBlockFrames);
        std::fill(acc, acc + 2 * block, 0);
        for (Channel& ch : channels_) {
            size_t done = 0;
            while (ch.sound != nullptr && done < block) {
                const size_t length = ch.sound->Frames();
                const size_t count = std::min(block - done, length - ch.frame);
                Accumulate(*ch.sound, ch.frame, count, ch.gain, acc + 2 * done);
                done += count;
                ch.frame += count;
                if (ch.frame == length) {
                    ch.frame = 0;
                    if (!ch.loop) {
                        ch.sound = nullptr; // the one-shot has ended: its channel is free
                    }
                }
            }
        }
        for (size_t i = 0; i < 2 * block; ++i) {
            const int32_t v = acc[i] >> kGainBits; // rounds down for both signs alike
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                              std::numeric_limits<int16_t>::max()));
        }
        out += 2 * block;
        left -= block;
    }
}

} // namespace engine::sdl

// Sound synthesiser: writes the game's short sound effects as 16-bit mono WAV files at build time.
//
// Usage: firelane_synth OUTDIR. Every clip is computed from oscillators, noise and envelopes, so the
// sounds need no recorded assets and come out identical on every build. A file whose bytes would not
// change is not rewritten, only marked fresh.
//
// The table in main() is the one list of the game's sounds: besides "<name>.wav" for each clip the
// synthesiser writes the manifest "sounds.txt" (one name a line, in table order), which the build
// depends on and the tests read. Adding a sound is one entry in that table.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr const char* kManifest = "sounds.txt";
constexpr double kTau = 6.283185307179586;

using Samples = std::vector<double>;

int Count(double seconds) {
    return static_cast<int>(seconds * kRate);
}

// A small deterministic noise source (xorshift), values in [-1, 1].
class Noise {
public:
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_ = 0x9E3779B9u;
};

// Attack-decay envelope: rises over `attack` seconds, then falls exponentially at `decay` per second.
double Envelope(double t, double attack, double decay) {
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) * decay);
}

// A bell-like tone: a sine with a soft octave partial.
double Bell(double phase) {
    return std::sin(phase) * 0.8 + std::sin(phase * 2.0) * 0.2;
}

// Adds a note to `out` starting at `start` seconds.
void AddNote(Samples& out, double start, double length, double freq, double gain, double decay,
             const std::function<double(double)>& wave) {
    int from = Count(start);
    int n = Count(length);
    for (int i = 0; i < n && from + i < static_cast<int>(out.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double fadeOut = std::min(1.0, (length - t) / 0.01); // no click at the note's end
        out[from + i] += wave(kTau * freq * t) * gain * Envelope(t, 0.004, decay) * fadeOut;
    }
}

double SoftSquare(double phase) {
    return std::tanh(std::sin(phase) * 3.0) * 0.7;
}

// Two-tone siren, one second per cycle; a whole number of cycles so it loops without a seam.
Samples Siren() {
    Samples out(Count(2.0));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double cycle = std::fmod(t, 1.0);
        // Glide briefly between the two pitches instead of jumping (high from 0.5 s, low from 0 s).
        double blend = cycle >= 0.5 ? std::clamp((cycle - 0.5) * 40.0, 0.0, 1.0)
                                    : std::clamp(1.0 - cycle * 40.0, 0.0, 1.0);
        double freq = 660.0 + (880.0 - 660.0) * blend;
        phase += kTau * freq / kRate;
        out[i] = SoftSquare(phase) * 0.28 + std::sin(phase * 0.5) * 0.06;
    }
    return out;
}

Samples Explosion() {
    Samples out(Count(1.1));
    Noise noise;
    double low = 0, phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Noise through a one-pole low-pass whose cut-off closes as the blast fades.
        double k = 0.02 + 0.25 * std::exp(-t * 6.0);
        low += (noise.Next() - low) * k;
        double freq = 90.0 * std::exp(-t * 2.5) + 35.0;
        phase += kTau * freq / kRate;
        double thump = std::sin(phase) * Envelope(t, 0.005, 5.0);
        out[i] = (low * 2.2 * Envelope(t, 0.003, 3.5) + thump * 0.7) * 0.8;
    }
    return out;
}

Samples Spray() {
    Samples out(Count(1.5));
    Noise noise;
    double a = 0, b = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double n = noise.Next();
        // Band-passed hiss: a fast low-pass minus a slow one.
        a += (n - a) * 0.45;
        b += (n - b) * 0.05;
        double shape = std::min({1.0, t / 0.08, (1.5 - t) / 0.25});
        double flutter = 0.85 + 0.15 * std::sin(kTau * 7.0 * t);
        out[i] = (a - b) * 0.55 * shape * flutter;
    }
    return out;
}

Samples Coin() {
    Samples out(Count(0.42));
    AddNote(out, 0.0, 0.08, 987.77, 0.35, 2.0, SoftSquare);
    AddNote(out, 0.07, 0.35, 1318.51, 0.35, 9.0, SoftSquare);
    return out;
}

Samples Star() {
    Samples out(Count(0.8));
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i) {
        AddNote(out, i * 0.07, 0.8 - i * 0.07, notes[i], 0.28, 6.0, Bell);
    }
    return out;
}

Samples Click() {
    Samples out(Count(0.06));
    AddNote(out, 0.0, 0.06, 1400.0, 0.45, 80.0, Bell);
    AddNote(out, 0.0, 0.03, 700.0, 0.25, 120.0, Bell);
    return out;
}

Samples Tick() {
    Samples out(Count(0.035));
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        out[i] = (std::sin(kTau * 2200.0 * t) * 0.5 + noise.Next() * 0.15) * std::exp(-t * 160.0) * 0.7;
    }
    return out;
}

Samples GachaSelect() {
    Samples out(Count(0.12));
    AddNote(out, 0.0, 0.12, 1174.7, 0.35, 30.0, SoftSquare);
    return out;
}

// A bright arpeggio that ends on a held chord.
Samples Fanfare(double length, double step, double gain) {
    Samples out(Count(length));
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        AddNote(out, i * step, 0.18, notes[i], gain, 10.0, SoftSquare);
    }
    double chord = 4 * step;
    for (double f : {523.25, 659.25, 783.99, 1046.5}) {
        AddNote(out, chord, length - chord, f, gain * 0.55, 2.2, Bell);
    }
    return out;
}

Samples CoinEnd() {
    Samples out(Count(0.6));
    AddNote(out, 0.0, 0.6, 1567.98, 0.3, 5.0, Bell);
    AddNote(out, 0.05, 0.55, 2093.0, 0.22, 5.0, Bell);
    AddNote(out, 0.10, 0.5, 2637.0, 0.16, 5.0, Bell);
    return out;
}

// A clear: a quick rising run of five notes and a ringing major chord, about a second.
Samples ClearJingle() {
    Samples out(Count(1.1));
    const double run[] = {659.25, 783.99, 987.77, 1174.66, 1318.51};
    for (int i = 0; i < 5; ++i) {
        AddNote(out, i * 0.07, 0.16, run[i], 0.28, 12.0, SoftSquare);
    }
    for (double f : {783.99, 987.77, 1174.66, 1567.98}) {
        AddNote(out, 0.38, 0.72, f, 0.16, 3.2, Bell);
    }
    return out;
}

// A failure: two falling notes and a low, sliding buzz that fades, under a second.
Samples FailSound() {
    Samples out(Count(0.9));
    AddNote(out, 0.0, 0.18, 493.88, 0.3, 9.0, SoftSquare);
    AddNote(out, 0.17, 0.2, 415.3, 0.3, 9.0, SoftSquare);
    const int from = Count(0.36);
    double phase = 0;
    for (size_t i = static_cast<size_t>(from); i < out.size(); ++i) {
        double t = static_cast<double>(i - static_cast<size_t>(from)) / kRate;
        double freq = 330.0 - 140.0 * std::min(1.0, t / 0.45);
        phase += kTau * freq / kRate;
        double fade = std::min(1.0, (0.54 - t) / 0.05);
        out[i] += SoftSquare(phase) * 0.28 * std::exp(-t * 3.0) * std::max(0.0, fade);
    }
    return out;
}

// A refused press: a short, dull double knock.
Samples Deny() {
    Samples out(Count(0.22));
    AddNote(out, 0.0, 0.08, 220.0, 0.4, 28.0, SoftSquare);
    AddNote(out, 0.1, 0.1, 196.0, 0.4, 28.0, SoftSquare);
    return out;
}

std::vector<char> EncodeWav(const Samples& samples) {
    double peak = 0;
    for (double s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    double scale = peak > 0.95 ? 0.95 / peak : 1.0; // never clip
    std::vector<char> out;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (double s : samples) {
        double v = std::clamp(s * scale, -1.0, 1.0);
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
    return out;
}

bool WriteIfChanged(const std::filesystem::path& file, const std::vector<char>& bytes) {
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::vector<char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) {
                // Same sound: only mark it fresh so the build does not ask for it again.
                std::error_code ec;
                std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ec);
                return true;
            }
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: firelane_synth OUTDIR\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "firelane_synth: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const std::pair<const char*, std::function<Samples()>> clips[] = {
        {"siren", Siren},
        {"explosion", Explosion},
        {"spray", Spray},
        {"coin", Coin},
        {"star", Star},
        {"click", Click},
        {"tick", Tick},
        {"gacha_select", GachaSelect},
        {"gacha_get", [] { return Fanfare(1.3, 0.09, 0.3); }},
        {"coin_end", CoinEnd},
        {"grant", [] { return Fanfare(1.8, 0.12, 0.32); }},
        {"clear", ClearJingle},
        {"fail", FailSound},
        {"deny", Deny},
    };
    std::string manifest;
    for (const auto& [name, make] : clips) {
        std::filesystem::path file = dir / (std::string(name) + ".wav");
        if (!WriteIfChanged(file, EncodeWav(make()))) {
            std::fprintf(stderr, "firelane_synth: cannot write %s\n", file.c_str());
            return 1;
        }
        manifest += std::string(name) + "\n";
    }
    // Written last: the build takes a fresh manifest to mean every clip in it is written.
    std::filesystem::path list = dir / kManifest;
    if (!WriteIfChanged(list, std::vector<char>(manifest.begin(), manifest.end()))) {
        std::fprintf(stderr, "firelane_synth: cannot write %s\n", list.c_str());
        return 1;
    }
    return 0;
}

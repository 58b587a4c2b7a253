// The one seedable random source of the game, so a run with the same seed and inputs repeats.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint32_t seed);
    // Uniform integer in the closed range [min, max]; returns min when max < min.
    static int RangeInt(int min, int max);
    // Uniform float in [min, max].
    static float RangeFloat(float min, float max);
    // Uniform float in [0, 1].
    static float Value() { return RangeFloat(0.0f, 1.0f); }

private:
    static std::mt19937& Engine();
};

} // namespace engine

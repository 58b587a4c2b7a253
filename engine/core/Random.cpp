// Mersenne twister behind the game's random numbers; distributions are written out so results
// do not depend on the standard library's implementation.
#include "engine/core/Random.h"

namespace engine {

std::mt19937& Random::Engine() {
    static std::mt19937 engine(1);
    return engine;
}

void Random::Seed(uint32_t seed) {
    Engine().seed(seed);
}

int Random::RangeInt(int min, int max) {
    if (max <= min) {
        return min;
    }
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    uint64_t r = Engine()();
    return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::RangeFloat(float min, float max) {
    double unit = static_cast<double>(Engine()()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(min + (max - min) * unit);
}

} // namespace engine

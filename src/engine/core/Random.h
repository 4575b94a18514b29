#pragma once

#include <cstdint>

namespace engine {

// A seedable uniform source (xoshiro256**). Floats fall in a closed range, integers in a
// half-open one. Cheap to copy; every simulation thread owns its own.
class Random {
public:
    explicit Random(uint64_t seed = 0x5EED5EEDULL) { Seed(seed); }

    void Seed(uint64_t seed)
    {
        // splitmix64 spreads any seed, 0 included, over the whole state.
        for (auto& word : _state) {
            seed += 0x9E3779B97F4A7C15ULL;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
            word = z ^ (z >> 31);
        }
    }

    uint64_t NextU64()
    {
        uint64_t const result = Rotl(_state[1] * 5, 7) * 9;
        uint64_t const t = _state[1] << 17;
        _state[2] ^= _state[0];
        _state[3] ^= _state[1];
        _state[1] ^= _state[2];
        _state[0] ^= _state[3];
        _state[2] ^= t;
        _state[3] = Rotl(_state[3], 45);
        return result;
    }

    // Uniform in [0, 1], both ends reachable.
    double Unit() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740991.0); }

    // Uniform float in the closed range [min, max].
    float Range(float min, float max) { return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * Unit()); }
    double RangeDouble(double min, double max) { return min + (max - min) * Unit(); }

    // Uniform integer in the half-open range [min, max); min when the range is empty.
    int Range(int min, int max)
    {
        if (max <= min)
            return min;
        uint64_t const span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(Below(span)));
    }

    // Uniform integer in [0, bound) without modulo bias (Lemire).
    uint64_t Below(uint64_t bound)
    {
        __extension__ using U128 = unsigned __int128;
        U128 m = static_cast<U128>(NextU64()) * bound;
        auto low = static_cast<uint64_t>(m);
        if (low < bound) {
            uint64_t const threshold = -bound % bound;
            while (low < threshold) {
                m = static_cast<U128>(NextU64()) * bound;
                low = static_cast<uint64_t>(m);
            }
        }
        return static_cast<uint64_t>(m >> 64);
    }

    bool Chance(double probability) { return Unit() < probability; }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t _state[4] {};
};

} // namespace engine

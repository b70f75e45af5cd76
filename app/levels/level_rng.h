// LevelRng: the level tool's own seeded generator. Generated levels are committed data, so the
// same seed must give byte-identical files on every machine and compiler: this is SplitMix64 with
// draws written out here (the standard distributions are implementation-defined), and it is kept
// apart from the game's generator so a change there never reshuffles the shipped levels.
#pragma once

#include <cstdint>

namespace dd::levels {

class LevelRng {
public:
    explicit LevelRng(uint64_t seed) : state_(seed) {}

    // A generator for one stream (a level, a segment) derived from a seed and a stream number, so
    // levels do not shift when another level draws more or fewer numbers.
    static LevelRng Stream(uint64_t seed, uint64_t stream) {
        LevelRng mix(seed ^ (stream * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull));
        return LevelRng(mix.NextU64());
    }

    uint64_t NextU64() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Integer in [lo, hi] (both inclusive); lo when hi < lo.
    int Int(int lo, int hi) {
        if (hi <= lo) return lo;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        return static_cast<int>(lo + static_cast<int64_t>(NextU64() % span));
    }

    // Uniform in [0, 1), from the top 24 bits so float rounding never reaches 1.
    float Unit() { return static_cast<float>(NextU64() >> 40) / 16777216.0f; }
    float Float(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    bool Chance(float p) { return Unit() < p; }

    // Index drawn with the given non-negative weights; 0 when they sum to 0.
    template <class Span>
    int Pick(const Span& weights) {
        float total = 0;
        for (float w : weights) total += w > 0 ? w : 0;
        if (total <= 0) return 0;
        float r = Unit() * total;
        int i = 0, last = 0;
        for (float w : weights) {
            if (w > 0) {
                if (r < w) return i;
                r -= w;
                last = i;
            }
            ++i;
        }
        return last;  // rounding left a sliver past the end
    }

private:
    uint64_t state_;
};

}  // namespace dd::levels

// random: the game's one seeded random generator, with the usual engine semantics.
//
// The algorithm is fixed (xoshiro128**, seeded through splitmix64) and every draw uses only
// operations IEEE 754 rounds exactly (+, *, sqrt), so one seed gives the same sequence on every
// build, compiler and CPU: a scenario run with a seed replays exactly.
//
// Random is a static API over one process-wide generator, seeded with 1 until InitState is
// called (the automation runner seeds it from the scenario; the windowed game may seed it from
// the clock). RandomGenerator is the same generator as a value, for code that wants its own stream.
#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class RandomGenerator {
public:
    using State = std::array<uint32_t, 4>;

    explicit RandomGenerator(int32_t seed = 1) { InitState(seed); }

    void InitState(int32_t seed);
    State state() const { return s_; }
    // Restores a state taken with state(); an all-zero state (which would only ever give zeros) is
    // replaced by the state of seed 0.
    void SetState(const State& state);

    // The next raw 32 bits.
    uint32_t NextUInt();
    // An integer in [min, maxExclusive); min when maxExclusive <= min. Unbiased over the full range.
    int32_t Range(int32_t min, int32_t maxExclusive);
    // A float in [min, max], both ends included (the ends may come in either order).
    float Range(float min, float max);
    // A float in [0, 1], both ends included.
    float value();
    // A point inside (or on) the sphere of radius 1, uniform in volume.
    glm::vec3 insideUnitSphere();
    // A point on the sphere of radius 1, uniform over the surface (length 1 within float rounding).
    glm::vec3 onUnitSphere();
    // A point inside (or on) the circle of radius 1, uniform in area.
    glm::vec2 insideUnitCircle();

private:
    glm::vec3 CubePoint();

    State s_{};
};

class Random {
public:
    static void InitState(int32_t seed) { generator_.InitState(seed); }
    static RandomGenerator::State state() { return generator_.state(); }
    static void SetState(const RandomGenerator::State& state) { generator_.SetState(state); }

    static int32_t Range(int32_t min, int32_t maxExclusive) { return generator_.Range(min, maxExclusive); }
    static float Range(float min, float max) { return generator_.Range(min, max); }
    static float value() { return generator_.value(); }
    static glm::vec3 insideUnitSphere() { return generator_.insideUnitSphere(); }
    static glm::vec3 onUnitSphere() { return generator_.onUnitSphere(); }
    static glm::vec2 insideUnitCircle() { return generator_.insideUnitCircle(); }

private:
    static RandomGenerator generator_;
};

}  // namespace engine

// render/particles: effects made of many small camera-facing sprites (confetti, sparkles, smoke,
// bursts), with Play and Stop.
//
// A ParticleSystem emits at a steady rate and/or in bursts while playing, moves its particles
// under gravity and drag every frame (LateUpdate, game time), and builds its quads only when drawn.
// Each system has its own seeded random numbers, so effects never disturb the game's random
// sequence and a run replays identically. Presets give the game's four looks; set their texture
// from the art.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/components.h"

namespace engine {

enum class EmitShape { Point, Sphere, Hemisphere, Cone, Box };

struct ParticleBurst {
    float time = 0;  // seconds after Play
    int count = 10;
};

// Creation parameters of an effect. Ranges are (min, max), picked uniformly per particle.
struct ParticleSystemDef {
    bool looping = true;
    float duration = 1;  // one cycle, seconds; a non-looping system stops emitting after it
    bool playOnAwake = true;
    float emissionRate = 10;            // particles per second while emitting
    std::vector<ParticleBurst> bursts;  // in time order
    glm::vec2 lifetime{1, 1};
    glm::vec2 speed{1, 2};
    glm::vec2 size{0.1f, 0.2f};
    glm::vec2 rotation{0, 360};                   // start angle, degrees
    glm::vec2 rotationSpeed{0, 0};                // degrees per second
    std::vector<glm::vec4> colors{glm::vec4(1)};  // each particle takes one
    glm::vec3 gravity{0, -9.81f, 0};
    float gravityModifier = 0;
    float drag = 0;        // fraction of speed lost per second
    float endSize = 1;     // size multiplier at the end of life
    float fadeIn = 0;      // fraction of life spent fading in
    float fadeOut = 0.3f;  // fraction of life spent fading out
    bool flutter = false;  // confetti: quads tumble (they narrow and widen)
    EmitShape shape = EmitShape::Sphere;
    float shapeRadius = 0.1f;
    float coneAngle = 25;  // degrees from +y (the object's up)
    glm::vec3 boxSize{1, 1, 1};
    bool worldSpace = true;  // particles stay where they were emitted when the object moves
    int maxParticles = 200;
    bool additive = false;  // sparkles add light instead of covering
    TexturePtr texture;
    uint32_t seed = 1;
};

namespace ParticlePresets {
ParticleSystemDef Confetti();
ParticleSystemDef Sparkles();
ParticleSystemDef Smoke();
ParticleSystemDef Burst();
}  // namespace ParticlePresets

class ParticleSystem : public Drawable {
public:
    ParticleSystem();
    explicit ParticleSystem(ParticleSystemDef def);

    // Changing the def takes effect for new particles; call Apply() after changing the texture
    // or blending.
    ParticleSystemDef def;
    void Apply();

    // Starts (or restarts) emitting from the beginning of a cycle.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now.
    void Emit(int count);
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    size_t particleCount() const { return particles_.size(); }
    const MaterialPtr& material() const { return material_; }

    void Start() override;
    void LateUpdate() override;
    void Submit(RenderFrame& frame) override;
    // Advances the simulation by `dt` seconds (LateUpdate does it with the frame's game time).
    void Simulate(float dt);

private:
    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 color;
        float size, angle, spin, age, life, phase;
    };
    float Rand();  // [0, 1)
    float Range(glm::vec2 r) { return r.x + (r.y - r.x) * Rand(); }
    void EmitOne();

    std::vector<Particle> particles_;
    MaterialPtr material_;
    std::shared_ptr<Mesh> mesh_;
    uint32_t rng_ = 1;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    size_t nextBurst_ = 0;
    bool emitting_ = false;
};

}  // namespace engine

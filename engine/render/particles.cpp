/*
 * Simulates particles on the CPU and turns them into one mesh of quads per system. Start() may
 * begin playing, LateUpdate() ages, moves and emits, and Submit() rebuilds the whole mesh from the
 * live particles. Most settings are read from `def` as they are needed, but the texture, blending
 * and seed take effect only through Apply(). All randomness comes from one generator, so the same
 * seed, settings and time steps repeat the same effect.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/object/transform.h"
#include "engine/time/time.h"

namespace engine {

namespace ParticlePresets {

// One burst of 120 at time 0 and no steady rate. The cap of 300 holds two overlapping bursts; a
// third fired while both are alive is cut to 60.
ParticleSystemDef Confetti() {
    ParticleSystemDef d;
    d.looping = false;
    d.duration = 0.5f;
    d.emissionRate = 0;
    d.bursts = {{0, 120}};
    d.lifetime = {2.0f, 3.0f};
    d.speed = {5, 9};
    d.size = {0.12f, 0.2f};
    d.rotationSpeed = {-360, 360};
    d.colors = {
        {1, 0.25f, 0.4f, 1}, {1, 0.8f, 0.1f, 1}, {0.2f, 0.8f, 1, 1}, {0.4f, 1, 0.4f, 1}, {0.75f, 0.4f, 1, 1}};
    d.gravityModifier = 0.35f;
    d.drag = 1.2f;
    d.fadeOut = 0.2f;
    d.flutter = true;
    d.shape = EmitShape::Cone;
    d.coneAngle = 35;
    d.maxParticles = 300;
    return d;
}

// At 14 a second and at most 0.8 s of life, about 11 are alive at once, well under the cap. Each
// shrinks to a fifth of its size.
ParticleSystemDef Sparkles() {
    ParticleSystemDef d;
    d.emissionRate = 14;
    d.lifetime = {0.4f, 0.8f};
    d.speed = {0.2f, 0.8f};
    d.size = {0.15f, 0.35f};
    d.rotationSpeed = {-90, 90};
    d.colors = {{1, 0.95f, 0.6f, 1}, {1, 1, 1, 1}};
    d.endSize = 0.2f;
    d.fadeIn = 0.2f;
    d.fadeOut = 0.5f;
    d.shape = EmitShape::Sphere;
    d.shapeRadius = 0.5f;
    d.additive = true;
    d.maxParticles = 60;
    return d;
}

// At most about 16 are alive (8 a second for 2 s). An endSize of 2.2 makes a puff born 0.5 wide
// end at 1.1.
ParticleSystemDef Smoke() {
    ParticleSystemDef d;
    d.emissionRate = 8;
    d.lifetime = {1.2f, 2.0f};
    d.speed = {0.3f, 0.7f};
    d.size = {0.4f, 0.7f};
    d.rotationSpeed = {-30, 30};
    d.colors = {{0.92f, 0.93f, 0.97f, 0.7f}};
    d.gravityModifier = -0.03f;  // rises
    d.endSize = 2.2f;
    d.fadeIn = 0.15f;
    d.fadeOut = 0.6f;
    d.shape = EmitShape::Hemisphere;
    d.shapeRadius = 0.2f;
    d.maxParticles = 40;
    return d;
}

// The strong drag makes the sparks shoot out and then hang: after 0.3 s they keep about 41% of
// their speed (exp(-0.9)).
ParticleSystemDef Burst() {
    ParticleSystemDef d;
    d.looping = false;
    d.duration = 0.3f;
    d.emissionRate = 0;
    d.bursts = {{0, 24}};
    d.lifetime = {0.35f, 0.6f};
    d.speed = {3, 6};
    d.size = {0.15f, 0.3f};
    d.colors = {{1, 0.85f, 0.3f, 1}, {1, 0.5f, 0.2f, 1}};
    d.drag = 3;
    d.endSize = 0.1f;
    d.fadeOut = 0.4f;
    d.shape = EmitShape::Sphere;
    d.shapeRadius = 0.1f;
    d.additive = true;
    d.maxParticles = 48;
    return d;
}

}  // namespace ParticlePresets

ParticleSystem::ParticleSystem() : ParticleSystem(ParticleSystemDef{}) {}

ParticleSystem::ParticleSystem(ParticleSystemDef d) : def(std::move(d)), mesh_(std::make_shared<Mesh>()) {
    mesh_->SetDynamic(true);
    mesh_->name = "Particles";
    Apply();
}

// Reuses the material once made, and SetShader() puts its queue back to the default each time.
// Live particles are kept, but the random sequence starts over.
void ParticleSystem::Apply() {
    if (!material_) material_ = std::make_shared<Material>(ShaderKind::Particle);
    material_->SetShader(def.additive ? ShaderKind::Additive : ShaderKind::Particle);
    material_->mainTexture = def.texture;
    // Zero is the one state xorshift never leaves, so a seed of 0 becomes 1.
    rng_ = def.seed ? def.seed : 1;
    // Bounds only the memory set aside up front; EmitOne() enforces the real limit. Each particle
    // needs 4 vertices and 6 indices.
    const size_t cap = static_cast<size_t>(std::clamp(def.maxParticles, 1, 10000));
    particles_.reserve(cap);
    mesh_->EditVertices().reserve(cap * 4);
    mesh_->EditIndices().reserve(cap * 6);
}

float ParticleSystem::Rand() {
    // xorshift32: small, fast, and the same everywhere.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits divided by 2^24 fit a float exactly and give 0 up to, but never, 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Start() {
    if (def.playOnAwake) Play();
}

// Restarts the cycle without touching live particles. Bursts due at time 0 fire in the next
// Simulate(), not here.
void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
}

// Without `clear`, particles already out live on to their natural end.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// Works while stopped too, since it does not look at emitting_.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap, new particles are dropped rather than replacing old ones.
    if (static_cast<int>(particles_.size()) >= std::max(def.maxParticles, 1)) return;
    Particle p;
    glm::vec3 dir(0, 1, 0), offset(0);
    const float a = Rand() * 6.2831853f;
    switch (def.shape) {
        case EmitShape::Point: {
            // An even height z with the matching ring radius spreads directions evenly over the
            // sphere; two even angles would crowd the poles.
            float z = Rand() * 2 - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), z, r * std::sin(a)};
            break;
        }
        case EmitShape::Sphere:
        case EmitShape::Hemisphere: {
            float z = Rand() * 2 - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), z, r * std::sin(a)};
            if (def.shape == EmitShape::Hemisphere) dir.y = std::abs(dir.y);
            // The cube root fills the volume evenly, since volume grows with the radius cubed: a
            // draw of 0.125 lands at half the radius.
            offset = dir * def.shapeRadius * std::cbrt(Rand());
            break;
        }
        case EmitShape::Cone: {
            // coneAngle is measured from the axis to the side, so 35 gives a cone 70 degrees wide.
            // The square root offsets crowding at the axis: a draw of 0.25 leans half the full
            // angle.
            float spread = glm::radians(std::clamp(def.coneAngle, 0.0f, 90.0f)) * std::sqrt(Rand());
            dir = {std::sin(spread) * std::cos(a), std::cos(spread), std::sin(spread) * std::sin(a)};
            // Uses the same angle as the direction, so particles lean away from the centre of the
            // disc they start on.
            offset = glm::vec3(std::cos(a), 0, std::sin(a)) * def.shapeRadius * std::sqrt(Rand());
            break;
        }
        case EmitShape::Box:
            offset = (glm::vec3(Rand(), Rand(), Rand()) - 0.5f) * def.boxSize;
            dir = {0, 1, 0};
            break;
    }
    const float speed = Range(def.speed);
    if (def.worldSpace) {
        const glm::mat4& m = transform()->localToWorldMatrix();
        p.position = glm::vec3(m * glm::vec4(offset, 1));
        // Normalizing removes the transform's scale, so speed is in world units here. A
        // local-space particle is scaled later by the model matrix.
        p.velocity = glm::normalize(glm::mat3(m) * dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    const size_t nc = def.colors.size();
    // With five colours a draw of 0.5 gives 2.5 and picks index 2. The min guards the top end, and
    // an empty list means white.
    p.color = nc ? def.colors[std::min(static_cast<size_t>(Rand() * nc), nc - 1)] : glm::vec4(1);
    p.size = Range(def.size);
    p.angle = glm::radians(Range(def.rotation));
    p.spin = glm::radians(Range(def.rotationSpeed));
    // The floor keeps Submit() from dividing age by a zero life.
    p.life = std::max(Range(def.lifetime), 1e-3f);
    p.age = 0;
    p.phase = Rand() * 6.2831853f;
    particles_.push_back(p);
}

void ParticleSystem::LateUpdate() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    // Age and move; dead particles are overwritten by the last one (order does not matter).
    const glm::vec3 g = def.gravity * def.gravityModifier;
    // Exponential decay gives the same slowdown however time is sliced: two steps of dt keep
    // exactly what one step of 2 dt keeps.
    const float keep = std::exp(-std::max(def.drag, 0.0f) * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // i stays put, so the particle moved into this slot gets its own turn.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = p.velocity * keep + g * dt;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
    // Comes after the movement, so particles already out carry on when emission has stopped. New
    // ones are added below and first move on the next step.
    if (!emitting_) return;
    cycleTime_ += dt;
    // Bursts must be listed by ascending time: the loop stops at the first one not yet due, and a
    // later entry with an earlier time waits behind it.
    while (nextBurst_ < def.bursts.size() && def.bursts[nextBurst_].time <= cycleTime_) {
        Emit(def.bursts[nextBurst_].count);
        ++nextBurst_;
    }
    // Carries fractions between frames: 14 a second at 60 frames adds about 0.23 each time, so the
    // fifth frame emits one and keeps about 0.17.
    emitDebt_ += std::max(def.emissionRate, 0.0f) * dt;
    while (emitDebt_ >= 1) {
        EmitOne();
        emitDebt_ -= 1;
    }
    if (cycleTime_ >= def.duration) {
        if (def.looping) {
            // Keeps the overshoot so cycles do not drift: 0.52 with a duration of 0.5 goes on from
            // 0.02.
            cycleTime_ = std::fmod(cycleTime_, std::max(def.duration, 1e-3f));
            nextBurst_ = 0;
        } else {
            emitting_ = false;
        }
    }
}

void ParticleSystem::Submit(RenderFrame& frame) {
    if (particles_.empty()) return;
    auto& verts = mesh_->EditVertices();
    auto& idx = mesh_->EditIndices();
    verts.clear();
    idx.clear();
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const Particle& p : particles_) {
        const float t = p.age / p.life;
        float alpha = 1;
        if (def.fadeIn > 0 && t < def.fadeIn) alpha = t / def.fadeIn;
        // For a fadeOut of 0.2, t = 0.9 gives half alpha. The min lets the lower fade win where
        // both overlap.
        if (def.fadeOut > 0 && t > 1 - def.fadeOut) alpha = std::min(alpha, (1 - t) / def.fadeOut);
        const float size = p.size * (1 + (def.endSize - 1) * t);
        const float c = std::cos(p.angle), s = std::sin(p.angle);
        // Confetti narrows and widens as it tumbles.
        const float squash = def.flutter ? std::abs(std::cos(p.phase + p.age * 7.0f)) * 0.85f + 0.15f : 1.0f;
        glm::vec4 col = p.color;
        col.a *= std::clamp(alpha, 0.0f, 1.0f);
        // Clamped before scaling, as a colour above 1 would not fit in a byte.
        const glm::u8vec4 c8(glm::clamp(col, 0.0f, 1.0f) * 255.0f);
        const uint32_t base = static_cast<uint32_t>(verts.size());
        for (int k = 0; k < 4; ++k) {
            glm::vec2 o = corners[k] * size;
            o.x *= squash;
            Vertex v;
            v.position = p.position;
            // The normal carries the rotated, sized corner offset, not a direction: all four
            // vertices sit at the particle's centre and the vertex shader spreads them.
            // Normalizing it would lose the size.
            v.normal = glm::vec3(o.x * c - o.y * s, o.x * s + o.y * c, 0);
            v.uv = corners[k] + 0.5f;
            v.color = c8;
            verts.push_back(v);
        }
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    // Bounds must hold the spread quads, not only their centres, or culling clips them.
    mesh_->Changed(true);
    // Must follow Changed(), which has just replaced the bounds with a box around the centres.
    Bounds b = mesh_->bounds();
    // A quad's corner lies 0.71 of its size from the centre, so 0.75 covers any rotation. The
    // larger of the start and end size counts: for Smoke(), 0.7 * 2.2 * 0.75 is about 1.16.
    const float reach = def.size.y * std::max(def.endSize, 1.0f) * 0.75f;
    b.min -= reach;
    b.max += reach;
    mesh_->SetBounds(b);
    // World-space particles had the transform applied at birth; applying it again would move them
    // twice.
    const glm::mat4 model = def.worldSpace ? glm::mat4(1) : transform()->localToWorldMatrix();
    frame.Add(mesh_.get(), material_.get(), model, DrawLayer(), static_cast<int16_t>(sortingOrder));
}

}  // namespace engine

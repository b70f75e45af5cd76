// A world with the project's layer settings reset around each test, body helpers, and a trace of
// one pair's trigger events step by step: '.' nothing, 'E' enter, 'S' stay, 'X' exit.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine::testing {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Physics::ResetLayerSettings(); }
    void TearDown() override { Physics::ResetLayerSettings(); }

    BodyHandle Box(BodyType type, bool trigger, glm::vec3 position, glm::vec3 half = glm::vec3(0.5f),
                   int layer = 0) {
        BodyDef def;
        def.type = type;
        def.isTrigger = trigger;
        def.position = position;
        def.shape = ShapeDef::Box(half);
        def.layer = layer;
        def.useGravity = false;
        return world.CreateBody(def);
    }

    // The phases of the events between a and b in the last step ("" when none).
    static std::string PhasesIn(const PhysicsWorld& world, BodyHandle a, BodyHandle b) {
        std::string out;
        for (const TriggerEvent& e : world.TriggerEvents()) {
            if (!((e.a == a && e.b == b) || (e.a == b && e.b == a))) continue;
            out += e.phase == TriggerPhase::Enter ? 'E' : e.phase == TriggerPhase::Stay ? 'S' : 'X';
        }
        return out;
    }

    // Steps `steps` times; one character per step for the pair (several if a step had several).
    static std::string TraceIn(PhysicsWorld& world, BodyHandle a, BodyHandle b, int steps, float dt = 0.1f) {
        std::string out;
        for (int i = 0; i < steps; ++i) {
            world.Step(dt);
            const std::string phases = PhasesIn(world, a, b);
            out += phases.empty() ? "." : phases;
        }
        return out;
    }

    std::string PhasesOf(BodyHandle a, BodyHandle b) const { return PhasesIn(world, a, b); }
    std::string Trace(BodyHandle a, BodyHandle b, int steps, float dt = 0.1f) {
        return TraceIn(world, a, b, steps, dt);
    }

    int CountEnters() const {
        int n = 0;
        for (const TriggerEvent& e : world.TriggerEvents()) n += e.phase == TriggerPhase::Enter;
        return n;
    }

    PhysicsWorld world;
};

}  // namespace engine::testing

// A headless game-scene fixture for the game's tests: a fresh in-memory store, no remote values,
// simulated services with an empty event log, no templates, and a frame loop wired like the game's
// (routines, tweens, services, the store's end-of-frame commit).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/config/remote_config.h"
#include "engine/debug/log.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine.h"
#include "engine/runtime/runtime.h"
#include "engine/services/services.h"
#include "engine/store/store.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/core/links.h"

namespace dd_test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Routines::Clear();
        engine::Store::SetCurrent(engine::Store::OpenInMemory());
        engine::RemoteConfig::Clear();
        engine::Services::Reset();
        engine::Resources::Clear();
        // Levels come from each test's overrides, never from the shipped content of the checkout.
        engine::Resources::SetContentRoot(::testing::TempDir() + "/no-shipped-content");
        engine::Platform::Reset();
        engine::Log::ResetOnceKeys();
        Halvex::Core::PlayerLink::Reset();
        Halvex::Core::ShopLink::Reset();
        rt = std::make_unique<engine::Runtime>();
        auto& h = rt->hooks();
        h.tweens = [](float dt, float udt) { engine::Tweens::Update(dt, udt); };
        h.endOfFrame = [] { engine::Store::CommitCurrent(); };
        h.services = [](float udt) { engine::Services::Update(udt); };
        rt->scene().RegisterScene(0, [](engine::Scene&) {});
    }
    void TearDown() override {
        rt.reset();
        engine::Routines::Clear();
        engine::Time::SetTimeScale(1);
        engine::Platform::Reset();
    }

    void Step(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) rt->Frame(dt);
    }
    // Frames of 1/60 s until `seconds` of game time have passed.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Removes every object (but those kept across loads), as a scene load does.
    void ClearScene() { rt->scene().LoadSceneNow(0); }

    engine::Scene& scene() { return rt->scene(); }
    engine::Store& store() { return engine::Store::Current(); }

    // The JSON lines of the events one service received, in order.
    static std::vector<std::string> Events(std::string_view service) {
        std::vector<std::string> out;
        for (const engine::ServiceEvent& e : engine::ServiceLog::Events()) {
            if (e.service == service) out.push_back(e.json);
        }
        return out;
    }
    // The names (custom and crash events, haptic presets, sounds, tokens) of one service's events.
    static std::vector<std::string> Names(std::string_view service) {
        std::vector<std::string> out;
        for (const engine::ServiceEvent& e : engine::ServiceLog::Events()) {
            if (e.service == service) out.push_back(e.name.empty() ? e.type : e.name);
        }
        return out;
    }

    std::unique_ptr<engine::Runtime> rt;
};

// True when `json` contains `fragment` (event lines are compared by their parts).
inline bool Has(const std::string& json, std::string_view fragment) {
    return json.find(fragment) != std::string::npos;
}

}  // namespace dd_test

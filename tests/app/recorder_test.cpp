// The session recorder headless: a session played as the window plays one (taps and a steering
// finger injected into the engine's input at a fixed frame time) is written as a scenario whose
// replay gives the same events and store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game/game_app.h"
#include "app/sim/game_report.h"
#include "app/sim/recorder.h"
#include "app/sim/runner.h"
#include "app/sim/scenario.h"
#include "engine/config/remote_config.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/resources/resources.h"
#include "engine/services/services.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"

namespace {

using json = nlohmann::ordered_json;
constexpr float kDt = 1.0f / 60;

json StoreJson() {
    json out = json::object();
    for (const engine::StoreEntry& e : engine::Store::Current().Entries()) {
        switch (e.type) {
            case engine::StoreType::Int:
                out[e.key] = e.intValue;
                break;
            case engine::StoreType::Float:
                out[e.key] = e.floatValue;
                break;
            case engine::StoreType::String:
                out[e.key] = e.stringValue;
                break;
        }
    }
    return out;
}

TEST(SessionRecorder, TapsAndTheSteeringFingerReplayToTheSameGame) {
    const std::string path = (std::filesystem::temp_directory_path() / "dd_recorder_test.json").string();
    // A fresh game, as a player's first start on a 540 x 960 window.
    engine::Services::Reset();
    engine::Physics::ResetWorld();
    engine::Input::Reset();
    engine::Input::SetScreenSize(540, 960);
    engine::Tweens::Reset();
    engine::Platform::Reset();
    dd::SetAutopilot(false);
    dd::SetFirstLoad(true);

    json liveEvents = json::array(), liveStore;
    json recording;
    {
        // The shipped content, as `./play --record` plays it (earlier tests may have replaced levels).
        engine::Resources::ClearTextOverrides();
        dd::GameAppDef def;
        def.inMemoryStore = true;
        def.writeEventFile = false;
        dd::GameApp app(def);
        const char* argv[] = {"digitdash", "--tune", "NoThanksWaitTime=1"};
        engine::RemoteConfig::Clear();
        engine::RemoteConfig::ApplyCommandLine(3, argv);
        dd::SessionRecorder recorder(path, 3, argv, kDt);
        recorder.Begin();
        app.Start();
        recorder.Follow();
        auto frame = [&](int n = 1) {
            for (int i = 0; i < n; ++i) {
                recorder.BeforeFrame();
                app.Frame(kDt);
                recorder.AfterFrame();
            }
        };
        frame(330);  // the loading screen and the start-offer step
        // A tap on the play button (bottom-left origin: the button's centre at 270, 210).
        engine::Input::InjectPointer(0, engine::FingerPhase::Down, 270, 210);
        frame();
        engine::Input::InjectPointer(0, engine::FingerPhase::Up, 270, 210);
        frame();
        ASSERT_EQ(dd::GameStateName(), "OnGame");
        // Steer: down on the track, a sweep left and back, up.
        float x = 270;
        engine::Input::InjectPointer(0, engine::FingerPhase::Down, x, 500);
        frame();
        for (int i = 0; i < 40; ++i) {
            x += i < 20 ? -7.0f : 5.0f;
            engine::Input::InjectPointer(0, engine::FingerPhase::Move, x, 500);
            frame();
        }
        engine::Input::InjectPointer(0, engine::FingerPhase::Up, x, 500);
        frame(60 * 25);
        app.Quit();
        for (const engine::ServiceEvent& e : engine::ServiceLog::Events())
            liveEvents.push_back(json::parse(e.json));
        liveStore = StoreJson();
        ASSERT_TRUE(recorder.Finish(std::cerr));
        recording = recorder.Scenario();
    }

    // The recording: the tap by name and the finger frame by frame, timed by frame.
    std::vector<json> taps, drags;
    for (const json& step : recording["script"]) {
        if (step.contains("tap")) taps.push_back(step);
        if (step.contains("drag")) drags.push_back(step);
    }
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0]["tap"], "buttonPlay");
    EXPECT_DOUBLE_EQ(taps[0]["at"].get<double>(), 331 * static_cast<double>(kDt));
    EXPECT_EQ(drags.size(), 41u);  // the finger's first frame, then one step for every move
    EXPECT_EQ(recording["tuning"]["NoThanksWaitTime"], "1");
    EXPECT_TRUE(recording["store"].empty());

    auto parsed = dd::ParseScenario(recording.dump());
    ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed)) << std::get<std::string>(parsed);
    const json replay = json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed)));
    EXPECT_EQ(replay["stoppedBy"], "quit");
    EXPECT_TRUE(replay["warnings"].empty()) << replay["warnings"];
    EXPECT_EQ(replay["store"], liveStore);
    ASSERT_EQ(replay["events"].size(), liveEvents.size());
    for (size_t i = 0; i < liveEvents.size(); ++i)
        EXPECT_EQ(replay["events"][i], liveEvents[i]) << "event " << i;
    std::filesystem::remove(path);
}

TEST(SessionRecorder, TapStepsLandInsideTheirFrame) {
    auto parsed = dd::ParseScenario(R"({"firstLoad": false, "script": [{"at": 2.0, "tap": "buttonPlay"},
        {"at": 3.0, "tap": "noSuchButton"}], "until": {"seconds": 4}})");
    ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed)) << std::get<std::string>(parsed);
    const json r = json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed)));
    double started = -1;
    for (const json& e : r["events"]) {
        if (e.value("type", "") == "level_started") started = e["t"];
    }
    // Inside the frame that starts at 2.0: the game clock already reads the frame's end.
    EXPECT_NEAR(started, 2.0 + 1.0 / 60, 1e-3);
    ASSERT_EQ(r["warnings"].size(), 1u);
    EXPECT_NE(r["warnings"][0].get<std::string>().find("tap \"noSuchButton\""), std::string::npos);
}

}  // namespace

// SessionRecorder: `digitdash --record FILE.json` — the windowed session written as a scenario that
// `digitdash sim FILE.json` replays to the same result.
//
// What makes a replay the same game: the settings the session started from (the seed, the
// platform and device, every tuning value given on the command line, the stored progress as it
// stood at the start, the simulated ads), a fixed frame time (a recorded session plays every frame
// at `dt`, whatever the window's pace), and the player's input frame by frame:
//   - a finger that steers (one put down while the level runs, not on the screens) becomes one
//     drag step for every frame it moved, with that frame's movement in pixels, and a release when
//     it lifts; a held finger that does not move needs no step (the scenario's finger stays put);
//     fingers put down at other times steer nothing and are not replayed;
//   - a tap on a button or toggle becomes a "tap" step naming its object: a press the runner
//     delivers inside that frame's input step, as the finger's tap was.
// Steps are timed by the frame they happened in (frame index x dt), which is when the runner feeds
// them. The recording ends with a quit at the session's last frame.
#pragma once

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/ref/ref.h"
#include "engine/signal/signal.h"

namespace dd {

class SessionRecorder {
public:
    // `path` is where the scenario goes; the command line gives the tuning values (--tune,
    // --remote-config) and the platform.
    SessionRecorder(std::string path, int argc, const char* const* argv, double dt);
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Once the game exists and before its first scene is built: the seed is set and the stored
    // progress taken down.
    void Begin();
    // After the game has started (its screens follow the input): from now on the input is taken
    // down too, each finger after the screens have seen it.
    void Follow();
    // Around every frame the game plays (frames a paused window skips are not frames).
    void BeforeFrame();
    void AfterFrame();
    // Writes the scenario, ending with a quit; false with one line on `err` when it cannot.
    bool Finish(std::ostream& err);

    // The scenario so far (tests).
    nlohmann::ordered_json Scenario() const;
    long long frames() const { return frame_; }

private:
    struct Tracked {
        int presses = 0;    // buttons
        bool isOn = false;  // toggles
        bool toggle = false;
        std::string name;
    };

    void OnFinger(const engine::Finger& f);
    void OnFingerLifted(const engine::Finger& f);
    void SnapshotSelectables();
    void RecordTaps();
    double Now() const { return static_cast<double>(frame_) * dt_; }

    std::string path_;
    double dt_;
    nlohmann::ordered_json settings_;
    nlohmann::ordered_json script_ = nlohmann::ordered_json::array();
    long long frame_ = 0;
    int steeringFinger_ = -1;
    std::vector<int> uiFingers_;
    std::unordered_map<uint64_t, Tracked> selectables_;
    engine::SubscriptionToken updateToken_ = 0, inactiveToken_ = 0;
};

}  // namespace dd

/*
 * Runs the game in a window from start-up to exit. RunPlay takes the data folder's lock, opens the
 * window, builds the GameApp and then loops: pump window events, advance the game, draw, present.
 * PlayListener turns window events into engine input during the pump, so a frame sees the input
 * that came before it. The time Present returns becomes the next frame's step, unless a session is
 * being recorded.
 */
#include "app/game/play.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/game/game_app.h"
#include "app/sim/command_line.h"
#include "app/sim/game_report.h"
#include "app/sim/recorder.h"
#include "engine/audio/audio.h"
#include "engine/config/remote_config.h"
#include "engine/console/console.h"
#include "engine/debug/log.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/components.h"
#include "engine/render/frame.h"
#include "engine/store/store_lock.h"
#include "engine/time/time.h"
#include "engine/ui/ui_renderer.h"
#include "engine/window/window.h"

namespace dd {

namespace {

// Window events become the engine's input; focus loss pauses the game as a phone's background does.
class PlayListener : public engine::WindowListener {
public:
    explicit PlayListener(GameApp& app) : app_(app) {}
    void OnPointer(const engine::WindowPointerEvent& e) override {
        glm::vec2 p = engine::Input::WindowToScreen(e.x, e.y);
        engine::FingerPhase phase = e.phase == engine::WindowPointerPhase::Down   ? engine::FingerPhase::Down
                                    : e.phase == engine::WindowPointerPhase::Move ? engine::FingerPhase::Move
                                                                                  : engine::FingerPhase::Up;
        engine::Input::InjectPointer(e.id, phase, p.x, p.y);
    }
    void OnKey(const engine::WindowKeyEvent& e) override {
        // Auto-repeat is dropped, so a held key reaches the game as one press and one release.
        if (!e.repeat) engine::Input::InjectKey(e.name, e.down);
    }
    void OnFocusChanged(bool focused) override {
        // The flag is read by the loop in RunPlay, which stops advancing the game while it is set;
        // the scene is told as well.
        paused = !focused;
        app_.runtime().scene().Pause(paused);
    }
    void OnResized(int w, int h) override { engine::Input::SetScreenSize(w, h); }
    bool paused = false;

private:
    GameApp& app_;
};

// What the window shows this frame: every camera and renderer of the scene.
void CollectFrame(GameApp& app, engine::RenderFrame& frame) {
    // Static, so the same walker serves every frame and lives until the program ends.
    static engine::SceneRenderer walker;
    walker.Collect(frame, &app.runtime().scene(), static_cast<float>(engine::Time::unscaledTime()));
    // A scene without cameras gets a default one, so the frame handed to the window has at least
    // one camera.
    if (frame.cameras.empty()) frame.cameras.push_back(engine::CameraDef{});
}

}  // namespace

int RunPlay(int argc, const char* const* argv) {
    engine::WindowDef wdef;
    engine::ParseWindowArgs(argc, argv, wdef);
    if (OptionValue(argc, argv, "--platform") == "android") {
        engine::Platform::SetPlatform(engine::RuntimePlatform::Android);
    }
    std::string remote = OptionValue(argc, argv, "--remote-config");
    if (!remote.empty()) engine::RemoteConfig::LoadFile(remote);
    engine::RemoteConfig::ApplyCommandLine(argc, argv);

    // One game per data folder: a second one would overwrite the first one's progress.
    std::string dataDir = OptionValue(argc, argv, "--data-dir");
    std::string busy;
    // Held in a local declared before the app: locals are destroyed in reverse order, so the
    // GameApp has closed its store by the time the lock goes. When the lock is refused, busy holds
    // the message to print and the exit status is 2.
    auto lock =
        engine::StoreLock::Acquire(dataDir.empty() ? engine::Platform::dataDirectory() : dataDir, busy);
    if (!lock) {
        std::fprintf(stderr, "digitdash: %s\n", busy.c_str());
        return 2;
    }
    auto window = engine::Window::Open(wdef);
    if (!window) {
        std::fprintf(stderr, "digitdash: cannot open a window (no display?); try `digitdash sim`\n");
        return 2;
    }
    GameAppDef def;
    def.dataDir = dataDir;
    GameApp app(def);
    // Input gets the window size before the scene loads; later changes arrive through OnResized.
    engine::Input::SetScreenSize(window->width(), window->height());
    PlayListener listener(app);
    window->SetListener(&listener);
    SetAutopilot(HasFlag(argc, argv, "--autopilot"));
    // A recorded session plays every frame at a fixed 1/60 s, so its scenario replays it exactly.
    std::unique_ptr<SessionRecorder> recorder;
    if (std::string path = OptionValue(argc, argv, "--record"); !path.empty()) {
        recorder = std::make_unique<SessionRecorder>(path, argc, argv, 1.0 / 60);
        // Begin runs before the scene is loaded and Follow after it, so keep Start between the
        // two.
        recorder->Begin();
    }
    app.Start();
    if (recorder) recorder->Follow();

    engine::Audio::Open();
    engine::Console::SetStateProvider([] { return GameStateName(); });
    engine::RenderFrame frame;
    engine::UIRenderer ui;
    float dt = 1.0f / 60;
    while (window->PumpEvents() && !window->quitRequested()) {
        // While paused, neither the game nor the recorder advances, but the window is still pumped
        // and drawn, so it can regain focus or be closed.
        if (!listener.paused) {
            if (recorder) recorder->BeforeFrame();
            app.Frame(recorder ? 1.0f / 60 : dt);
            if (recorder) recorder->AfterFrame();
        }
        frame.Clear();
        CollectFrame(app, frame);
        window->Draw(frame);
        // The UI is drawn after the scene and the console after both, so each lies over what came
        // before.
        ui.Draw(window->renderer(), window->width(), window->height());
        engine::Console::Draw(dt);
        dt = window->Present();
        // A step of 0.5 s is cut to 0.1 s, one of zero or less becomes 1/60 s, and 0.02 s passes
        // unchanged.
        if (dt <= 0 || dt > 0.1f) dt = dt <= 0 ? 1.0f / 60 : 0.1f;  // a stall is not a leap in game time
    }
    app.Quit();
    if (recorder) recorder->Finish(std::cerr);
    engine::Console::Shutdown();
    engine::Audio::Close();
    return 0;
}

}  // namespace dd

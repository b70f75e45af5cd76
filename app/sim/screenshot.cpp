/*
 * Plays a scenario through RunScenario and uses its per-frame hook to draw one chosen frame into a
 * hidden window and save it. The argument parser yields the time and path that the run needs.
 * Before the window opens, VirtualDisplay makes sure DISPLAY names an X server, since the window
 * library finds the server through that variable. The hook shares its flags with the code after
 * the run, which turns them into the warning and the exit status.
 */
#include "app/sim/screenshot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>

#include "app/game/game_app.h"
#include "app/sim/runner.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/frame.h"
#include "engine/time/time.h"
#include "engine/ui/ui_renderer.h"

extern char** environ;

namespace dd {

namespace {

// A private X server for one run when the machine has no display. Xvfb picks a free display
// number itself and writes it to the pipe we give it (-displayfd), so nothing races for one.
class VirtualDisplay {
public:
    // Starts one when DISPLAY is unset; false (with a line on err) when that was needed but failed.
    bool Ensure(std::ostream& err) {
        // An empty DISPLAY counts as unset. When one is already set, pid_ stays -1, so the
        // destructor leaves that display and the variable alone.
        const char* display = std::getenv("DISPLAY");
        if (display && *display) return true;
        int fds[2];
        if (pipe(fds) != 0) {
            err << "digitdash sim: no display, and no pipe to start Xvfb (" << std::strerror(errno) << ")\n";
            return false;
        }
        // The pipe is made without close-on-exec, so the child inherits the write end under this
        // same number. The string must live until the spawn because argv points into it.
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Its start-up chatter is not the run's output.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int rc =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With our copy of the write end closed, a server that dies early gives end of file on the
        // read, instead of leaving the poll to wait out its time.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid_ = -1;
            err << "digitdash sim: no display and Xvfb could not be started (" << std::strerror(rc)
                << "); run under xvfb-run or with DISPLAY set\n";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char buf[32];
        // The number may arrive in pieces, so reading goes on until the newline. Each wait is at
        // most 10 seconds; a timeout, an error or end of file ends the loop.
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (number.empty()) {
            err << "digitdash sim: Xvfb started but named no display\n";
            return false;
        }
        // Text "99\n" from the pipe becomes ":99" here.
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        // Reaps the child so that no zombie process remains.
        waitpid(pid_, &status, 0);
        // The variable named the server just stopped; left set, a later Ensure in this process
        // would accept a dead display.
        unsetenv("DISPLAY");
    }

private:
    pid_t pid_ = -1;
};

// The whole text must be one number: "2.5" passes, "2.5s" fails because parsing stops before the
// end. from_chars also accepts "inf" and "nan", hence the finite check. On failure `out` keeps its
// value.
bool ParseSeconds(std::string_view text, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

// Skips flags it doesn't know, and the last of a repeated flag wins. The outputs may already be
// partly written when it returns false.
bool ParseScreenshotArgs(int argc, const char* const* argv, bool& wanted, double& atSeconds,
                         std::string& outPng, std::ostream& err) {
    bool haveAt = false, haveOut = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a != "--screenshot-at" && a != "--out") continue;
        if (i + 1 >= argc) {
            err << "digitdash sim: " << a << " needs a value\n";
            return false;
        }
        const std::string_view v = argv[++i];
        if (a == "--out") {
            outPng = std::string(v);
            // An empty path counts as not given, so together with a time it fails the pairing
            // check below.
            haveOut = !outPng.empty();
        } else if (!ParseSeconds(v, atSeconds)) {
            err << "digitdash sim: --screenshot-at: \"" << v << "\" is not a number of seconds (0 or more)\n";
            return false;
        } else {
            haveAt = true;
        }
    }
    if (haveAt != haveOut) {
        err << "digitdash sim: --screenshot-at and --out go together\n";
        return false;
    }
    wanted = haveAt;
    return true;
}

int RunSimWithScreenshot(const Scenario& scenario, double atSeconds, const std::string& outPng,
                         const engine::WindowDef& windowDef, std::ostream& out, std::ostream& err) {
    // Declared before the window so that it is destroyed after it: the server must outlive its
    // client.
    VirtualDisplay display;
    if (!display.Ensure(err)) return 3;
    engine::WindowDef def = windowDef;
    def.hidden = true;
    def.vSyncCount = 0;  // the run is paced by the scenario, not by the screen
    def.targetFrameRate = -1;
    auto window = engine::Window::Open(def);
    if (!window) {
        err << "digitdash sim: cannot open a window for the screenshot\n";
        return 3;
    }

    engine::RenderFrame frame;
    engine::SceneRenderer walker;
    engine::UIRenderer ui;
    bool shot = false, saved = false;
    double shotAt = 0;
    auto hook = [&](GameApp& app, const ScenarioFrame& f) {
        // Takes one shot per run. The small tolerance lets a time of 0.9999999999 count as 1
        // despite rounding, and the last frame is taken whatever its time.
        if (shot || (f.time + 1e-9 < atSeconds && !f.last)) return;
        shot = true;
        shotAt = f.time;
        window->PumpEvents();
        frame.Clear();
        walker.Collect(frame, &app.runtime().scene(), static_cast<float>(engine::Time::unscaledTime()));
        // A scene without cameras still gets a default one, so the frame handed to Draw has at
        // least one.
        if (frame.cameras.empty()) frame.cameras.push_back(engine::CameraDef{});
        window->Draw(frame);
        // The canvas lays out for the input's screen (the scenario's 1080 x 1920): for the draw it
        // takes the window's size, then the scenario's again (hit tests walk the UI afresh).
        const glm::ivec2 simScreen = engine::Input::screenSize();
        engine::Input::SetScreenSize(window->width(), window->height());
        ui.Draw(window->renderer(), window->width(), window->height());
        engine::Input::SetScreenSize(simScreen.x, simScreen.y);
        saved = window->SaveScreenshot(outPng);
    };
    // The result is printed before the screenshot is checked, so it appears even when the status
    // is 3.
    out << RunScenario(scenario, hook) << "\n";
    // Asked for 10 with a run that ends at 7.5, the last frame is saved and this line tells the
    // user; the status can still be 0.
    if (shot && shotAt + 1e-9 < atSeconds)
        err << "digitdash sim: the run stopped at t=" << shotAt << " s, before " << atSeconds
            << " s; the screenshot shows its last frame\n";
    if (!saved) {
        err << "digitdash sim: could not write " << outPng << "\n";
        return 3;
    }
    return 0;
}

int RunSimWithScreenshot(const Scenario& scenario, double atSeconds, const std::string& outPng) {
    return RunSimWithScreenshot(scenario, atSeconds, outPng, engine::WindowDef{}, std::cout, std::cerr);
}

}  // namespace dd

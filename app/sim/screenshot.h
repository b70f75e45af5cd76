// Screenshots of scenario runs: `digitdash sim SCENARIO.json --screenshot-at SECONDS --out FILE.png`
// plays the scenario exactly as `sim` does (same frames, same result printed), and at the first
// frame whose game time reaches SECONDS draws the game — the scene's cameras and the UI — into a
// hidden window and saves it as a PNG. A run that stops earlier is shot at its last frame (with a
// line saying so).
//
// A window needs a display: with none (no DISPLAY), a private Xvfb server is started for the run
// when Xvfb is installed, and stopped afterwards.
#pragma once

#include <iosfwd>
#include <string>

#include "app/sim/scenario.h"
#include "engine/window/window.h"

namespace dd {

// Exit status: 0 when the scenario ran and the PNG was written; 3 when no window could be opened
// or the PNG could not be written (one line on `err` either way). The result goes to `out`.
int RunSimWithScreenshot(const Scenario& scenario, double atSeconds, const std::string& outPng,
                         const engine::WindowDef& window, std::ostream& out, std::ostream& err);
// The same in a 540 x 960 window, printing to the standard streams.
int RunSimWithScreenshot(const Scenario& scenario, double atSeconds, const std::string& outPng);

// The command's flags after `sim FILE`: "--screenshot-at SECONDS" and "--out FILE.png" (both or
// neither), plus the window's "--size WxH". `wanted` is false when neither is given. False, with
// one line on `err`, for a missing or unreadable value.
bool ParseScreenshotArgs(int argc, const char* const* argv, bool& wanted, double& atSeconds,
                         std::string& outPng, std::ostream& err);

}  // namespace dd

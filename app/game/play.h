// The windowed game: the frame loop of GameApp in a real window, driven by the mouse or a finger.
#pragma once

namespace dd {

// `digitdash [options]`: plays until the window closes. Returns the exit status.
int RunPlay(int argc, const char* const* argv);

}  // namespace dd

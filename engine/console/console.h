// console: the in-game debug console, a Dear ImGui overlay over the game window.
//
// Once the game has called Console::Init (with the window's GL context current), the backquote
// key opens and closes it. It shows the frame time (and a graph of the last seconds), a line of
// game state the game supplies, and the recent log lines, in WenQuanYi Micro Hei so the game's
// Chinese shows. Closed, it costs nothing but a key check.
//
// It reads SDL's events through an event watch, so the window module needs no hook for it, and
// it draws with ImGui's own OpenGL 3 backend after everything else of the frame. This is the only
// ImGui code of the engine; the log it shows lives in engine/debug, which stays headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Creation parameters of the console.
struct ConsoleDef {
    std::string fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    int fontFace = 0;
    float fontSize = 18;
    // The 2,500 common simplified characters are plenty for the game; the full set of about
    // 21,000 makes start-up slower and the font texture much larger.
    bool fullChineseRange = false;
    bool startOpen = false;
};

class Console {
public:
    // Starts the console on the window whose GL context is current. False (one log line) with no
    // context; a missing font falls back to ImGui's own (one log line).
    static bool Init(const ConsoleDef& def = {});
    static void Shutdown();
    static bool initialised();

    static void SetOpen(bool open);
    static void Toggle() { SetOpen(!open()); }
    static bool open();

    // The game's one-line state ("OnGame, level 12, money 340"), asked for each frame it shows.
    static void SetStateProvider(std::function<std::string()> provider);

    // Draws the console over the frame (when open). Call after the 3D and UI passes, before
    // presenting; `frameSeconds` is the real length of the frame.
    static void Draw(float frameSeconds);

    // Whether the console's font has a glyph for this character (false before Init).
    static bool CanShow(uint32_t codepoint);

    // While open and under the pointer or typing, the game should leave the input to it.
    static bool wantsPointer();
    static bool wantsKeyboard();
};

}  // namespace engine

// window: the desktop (and phone) window, its OpenGL context and the frame loop.
//
// A Window is an SDL2 window in portrait (540 x 960 by default, resizable, fullscreen on request)
// with a GL 3.3 core context (or GLES 3.0, as on a phone) loaded through libepoxy, vertical sync,
// and a GL Renderer. It turns SDL's events into plain callbacks: pointers (the mouse or fingers,
// never both for one gesture), keys by name, focus changes (losing focus pauses the game, as a
// phone does when it goes to the background) and the request to quit (closing the window).
// The input module consumes the pointer and key callbacks; nothing here knows about it.
//
// Headless runs open no window at all: they use CreateNullRenderer() and never touch this module.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// Creation parameters of the window.
struct WindowDef {
    std::string title = "Digit Dash";
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool fullscreen = false;
    bool hidden = false;       // tests draw into a window nobody sees
    int vSyncCount = 1;        // 0: off, 1: wait for every vertical blank
    int targetFrameRate = 60;  // frames per second the loop paces to; -1 or 0: no pacing
    bool gles = false;         // ask for GLES 3.0, the phone's API (desktop Mesa offers it too)
};

// Reads "--size WxH", "--fullscreen", "--hidden", "--vsync N" and "--fps N" into `def`. A value
// that does not parse keeps the default and logs one line. Unknown arguments are left alone.
void ParseWindowArgs(int argc, const char* const* argv, WindowDef& def);
// "540x960" -> (540, 960); false for anything else (sizes 16..16384).
bool ParseSize(std::string_view text, int& width, int& height);

enum class WindowPointerPhase { Down, Move, Up };

struct WindowPointerEvent {
    int id = 0;  // 0: the mouse; 1, 2, ...: fingers in the order they went down
    WindowPointerPhase phase = WindowPointerPhase::Down;
    float x = 0, y = 0;  // pixels of the drawable, from the top-left corner
};

struct WindowKeyEvent {
    std::string_view name;  // SDL key names: "A", "F", "Space", "Escape", "Left", "Return" ...
    bool down = true;
    bool repeat = false;
};

// What the window reports. Override the calls you need; all run on the main thread from
// Window::PumpEvents.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void OnPointer(const WindowPointerEvent& event) {}
    virtual void OnKey(const WindowKeyEvent& event) {}
    // false when the window loses focus (the game pauses), true when it comes back.
    virtual void OnFocusChanged(bool focused) {}
    virtual void OnResized(int width, int height) {}
    // The window was closed: run the quit calls. The loop ends after this frame.
    virtual void OnQuit() {}
};

class Window {
public:
    // Opens the window, its context and renderer. Null (after one log line) when there is no
    // display or no suitable GL; callers fall back to a headless run.
    static std::unique_ptr<Window> Open(const WindowDef& def = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetListener(WindowListener* listener) { listener_ = listener; }
    // Delivers pending events to the listener. False once quitting was asked for.
    bool PumpEvents();
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    Renderer& renderer() { return *renderer_; }
    // Size of the drawable in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool focused() const { return focused_; }
    bool gles() const { return def_.gles; }
    // SDL's id of the window (events carry it).
    uint32_t windowId() const;

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void SetVSyncCount(int count);
    void SetTargetFrameRate(int fps) { def_.targetFrameRate = fps; }
    int targetFrameRate() const { return def_.targetFrameRate; }

    // Draws the frame into the window (a convenience over renderer().Render).
    void Draw(const RenderFrame& frame) { renderer_->Render(frame, width_, height_); }
    // Shows what was drawn, then waits so frames come at the target rate. Returns the real
    // seconds since the previous Present (the frame time the engine should use next).
    float Present();

    // What the last Draw left in the window, RGBA8 top row first.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
    // Writes what the window shows to a PNG. False (one log line) when the file cannot be written.
    bool SaveScreenshot(const std::string& path);

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Renderer> renderer_;
    WindowListener* listener_ = nullptr;
    WindowDef def_;
    int width_ = 0, height_ = 0;
    bool focused_ = true;
    bool fullscreen_ = false;
    bool quit_ = false;
    double lastPresent_ = -1;
    double nextDeadline_ = 0;
    void UpdateSize();
};

// The frame loop of a windowed run. Each frame: events go to the listener, then `update(dt)`
// runs the engine frame (skipped while the window has lost focus and `pauseOnFocusLoss` is set:
// the game stands still as on a phone in the background), then `draw` fills and renders the
// frame, then the window presents and paces. Ends when the window is closed or `update` returns
// false; returns the number of frames run. With `followPlatformSettings` the loop applies the
// game's Application::targetFrameRate (-1 keeps the window's own rate) and
// QualitySettings::vSyncCount whenever they change; it keeps Camera::screenSize() current.
struct FrameLoopHooks {
    std::function<bool(float dt)> update;
    std::function<void(Window& window)> draw;
    bool pauseOnFocusLoss = true;
    int maxFrames = -1;         // stop after this many frames (-1: run until closed)
    float maxFrameTime = 0.1f;  // longer real frames are clamped (a stall never jumps the game)
    bool followPlatformSettings = true;
};
int RunFrameLoop(Window& window, const FrameLoopHooks& hooks);

}  // namespace engine

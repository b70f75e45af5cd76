/*
 * Runs an SDL2 window with a GL context and paces a game's frames through it. Window::Open brings
 * up video, window, context and renderer in that order, because each needs the one before it, and
 * the destructor takes them down in reverse. RunFrameLoop then repeats PumpEvents, the update and
 * draw hooks, and Present, whose measured time becomes the dt of the next update. PumpEvents turns
 * SDL events into listener calls and keeps the size, focus and quit flag that the loop reads.
 */
#include "engine/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DD_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DD_LEAK_CHECKED 1
#endif
#endif
#ifdef DD_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/debug/log.h"
#include "engine/platform/application.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/components.h"

namespace engine {

namespace {

void WindowLog(const char* what, const char* detail) {
    Log::Warn("window: {}: {}", what, detail);
}

#ifdef DD_LEAK_CHECKED
// Under the leak checker the GL driver stays mapped to the end. The driver unloads itself when the
// display closes, before the check at exit, and then what it still holds is reported from an
// unnamed module that no suppression can name; kept loaded, its own globals still reach it.
void KeepGLDriverLoaded() {
    // The walk only collects names; the loader is entered again after it ends, not from inside its
    // own callback.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                static_cast<std::vector<std::string>*>(out)->emplace_back(name);
            // Zero goes on to the next module; any other value would end the walk at the first
            // one.
            return 0;
        },
        &drivers);
    // RTLD_NOLOAD finds only what is already mapped, and RTLD_NODELETE pins it there, so the
    // handles need not be kept.
    for (const std::string& d : drivers) dlopen(d.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

// Seconds since the first call, on a clock that never steps back. The result is never negative,
// which lets Present use -1 for "no frame yet".
double NowSeconds() {
    using clock = std::chrono::steady_clock;
    static const clock::time_point start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

// Takes the text only if all of it is one decimal number: "12a" stops at the a and fails, as do an
// empty text, a leading space or plus sign, and a value too big for int. On failure `out` keeps
// its value.
bool ParseInt(std::string_view text, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

}  // namespace

// Splits at the first x, so "540x960" gives "540" and "960", while "1x2x3" fails because "2x3" is
// no number. Both outputs are written together at the end, so a failure leaves the caller's size
// whole.
bool ParseSize(std::string_view text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

void ParseWindowArgs(int argc, const char* const* argv, WindowDef& def) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Steps `i` past the value, so the loop does not read it again as an option. False when
        // the option is the last argument.
        auto next = [&](std::string_view& value) {
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--size") {
            if (!next(v) || !ParseSize(v, def.width, def.height))
                WindowLog("--size wants WIDTHxHEIGHT, keeping",
                          (std::to_string(def.width) + "x" + std::to_string(def.height)).c_str());
        } else if (a == "--fullscreen") {
            def.fullscreen = true;
        } else if (a == "--hidden") {
            def.hidden = true;
        } else if (a == "--vsync") {
            int n = 0;
            // `n` is tested only after a successful parse, so a bad word cannot pass as the 0 it
            // starts with.
            if (next(v) && ParseInt(v, n) && n >= 0 && n <= 4)
                def.vSyncCount = n;
            else
                WindowLog("--vsync wants 0..4, keeping", std::to_string(def.vSyncCount).c_str());
        } else if (a == "--fps") {
            int n = 0;
            if (next(v) && ParseInt(v, n) && n >= -1 && n <= 1000)
                def.targetFrameRate = n;
            else
                WindowLog("--fps wants -1..1000, keeping", std::to_string(def.targetFrameRate).c_str());
        }
    }
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Fingers get small ids in the order they touch down; slots free again on lift.
    std::vector<SDL_FingerID> fingers;

    // Gives the slot's index plus one, since id 0 is the mouse; 0 means an unknown finger. Slots
    // are marked free with -1 and not erased, because erasing would shift the ids of fingers still
    // down. With fingers 1 and 2 down, lifting the first frees slot 0; the next finger becomes 1
    // again and the other stays 2.
    int FingerSlot(SDL_FingerID f, bool create) {
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i] == f) return static_cast<int>(i) + 1;
        if (!create) return 0;
        for (size_t i = 0; i < fingers.size(); ++i) {
            if (fingers[i] == -1) {
                fingers[i] = f;
                return static_cast<int>(i) + 1;
            }
        }
        fingers.push_back(f);
        return static_cast<int>(fingers.size());
    }
};

std::unique_ptr<Window> Window::Open(const WindowDef& def) {
    // One kind of pointer event per gesture: mice do not fake fingers, fingers do not fake mice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        WindowLog("no video", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    w->def_ = def;
    // GL attributes are global to SDL and are read when the window and context are created, so
    // they are cleared of earlier values and set before both.
    SDL_GL_ResetAttributes();
    if (def.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // With high DPI allowed the drawable can have more pixels than the window has units;
    // UpdateSize and the mouse scaling in PumpEvents allow for that.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The same limits as ParseSize, for a def that was filled in directly.
    int width = std::clamp(def.width, 16, 16384), height = std::clamp(def.height, 16, 16384);
    w->impl_->window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, flags);
    if (!w->impl_->window) {
        WindowLog("cannot open a window", SDL_GetError());
        // The destructor gives video back only when there is a window, so this path must do it
        // itself.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
    if (!w->impl_->context) {
        WindowLog(def.gles ? "no GLES 3.0 context" : "no GL 3.3 core context", SDL_GetError());
        SDL_DestroyWindow(w->impl_->window);
        // Cleared because `w` is destroyed on return: a pointer left here would make the
        // destructor destroy the window and quit video a second time.
        w->impl_->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
#ifdef DD_LEAK_CHECKED
    KeepGLDriverLoaded();
#endif
    // epoxy counts versions as major times ten plus minor, so 3.0 is 30 and 3.3 is 33. It asks the
    // current context, hence the MakeCurrent before it.
    const int version = epoxy_gl_version();
    const bool desktop = epoxy_is_desktop_gl();
    // The kind of API must match as well as the version: desktop GL is refused when GLES was asked
    // for, and the other way round.
    if ((def.gles && (desktop || version < 30)) || (!def.gles && (!desktop || version < 33))) {
        WindowLog("GL too old", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        SDL_GL_DeleteContext(w->impl_->context);
        SDL_DestroyWindow(w->impl_->window);
        w->impl_->window = nullptr;
        w->impl_->context = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The swap interval belongs to the current context, so this cannot come before MakeCurrent.
    w->SetVSyncCount(def.vSyncCount);
    w->fullscreen_ = def.fullscreen;
    w->UpdateSize();
    GLRendererDef rdef;
    rdef.dialect = def.gles ? ShaderDialect::ES30 : ShaderDialect::Desktop33;
    w->renderer_ = CreateGLRenderer(rdef);
    if (!w->renderer_) return nullptr;  // the destructor closes the window
    // A hidden window starts unfocused, so RunFrameLoop skips its updates unless
    // `pauseOnFocusLoss` is off or focus arrives.
    w->focused_ = !def.hidden;
    return w;
}

Window::~Window() {
    if (!impl_) return;
    if (impl_->context) {
        // Another window's context may be current, and the renderer's deletes would then go to
        // that one.
        SDL_GL_MakeCurrent(impl_->window, impl_->context);
        renderer_.reset();  // frees GL objects while the context still exists
        SDL_GL_DeleteContext(impl_->context);
    }
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

uint32_t Window::windowId() const {
    return SDL_GetWindowID(impl_->window);
}

void Window::UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    width_ = w;
    height_ = h;
}

// The flag follows only a change SDL accepted. The size is read again at once, so width() and
// height() do not wait for the resize event.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateSize();
}

// Needs the window's context current. Any count above 0 asks for an interval of 1; the count
// itself is kept in `def_`.
void Window::SetVSyncCount(int count) {
    def_.vSyncCount = count;
    // Some drivers (Xvfb's among them) cannot sync; the frame pacing still holds the rate.
    if (SDL_GL_SetSwapInterval(count > 0 ? 1 : 0) != 0 && count > 0) SDL_GL_SetSwapInterval(0);
}

bool Window::PumpEvents() {
    SDL_Event e;
    // Reports changes only: a minimise that also brings a focus loss reaches the listener once.
    // The flag is set first, so focused() is already right inside the call.
    auto focus = [&](bool on) {
        if (focused_ == on) return;
        focused_ = on;
        if (listener_) listener_->OnFocusChanged(on);
    };
    // Closing the last window can bring both a close event and SDL_QUIT; the flag keeps OnQuit to
    // one call. RequestQuit sets the same flag, so no OnQuit follows it.
    auto quit = [&] {
        if (quit_) return;
        quit_ = true;
        if (listener_) listener_->OnQuit();
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                quit();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                focus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                focus(true);
                break;
            case SDL_WINDOWEVENT:
                // The event queue is shared by all SDL windows of the process.
                if (e.window.windowID != SDL_GetWindowID(impl_->window)) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        focus(false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        focus(true);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize();
                        if (listener_) listener_->OnResized(width_, height_);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (listener_) {
                    int ww = 1, wh = 1;
                    SDL_GetWindowSize(impl_->window, &ww, &wh);
                    WindowPointerEvent p;
                    p.id = 0;
                    p.phase =
                        e.type == SDL_MOUSEBUTTONDOWN ? WindowPointerPhase::Down : WindowPointerPhase::Up;
                    // Mouse positions come in window units and leave in drawable pixels: x 270 in
                    // a window 540 wide with a 1080 pixel drawable becomes 540. The max keeps a
                    // zero size from dividing.
                    p.x = static_cast<float>(e.button.x) * width_ / std::max(ww, 1);
                    p.y = static_cast<float>(e.button.y) * height_ / std::max(wh, 1);
                    listener_->OnPointer(p);
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is held, so plain hovering sends nothing.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                if (listener_) {
                    int ww = 1, wh = 1;
                    SDL_GetWindowSize(impl_->window, &ww, &wh);
                    WindowPointerEvent p;
                    p.id = 0;
                    p.phase = WindowPointerPhase::Move;
                    p.x = static_cast<float>(e.motion.x) * width_ / std::max(ww, 1);
                    p.y = static_cast<float>(e.motion.y) * height_ / std::max(wh, 1);
                    listener_->OnPointer(p);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a touch down may take a slot; a move or lift of a finger never seen going
                // down gives 0 and is dropped.
                int id = impl_->FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id == 0) break;
                // Freed before the listener check, so a lift with no listener set does not hold
                // its slot. The local `id` still names the finger in the Up event.
                if (e.type == SDL_FINGERUP) impl_->fingers[id - 1] = -1;
                if (!listener_) break;
                WindowPointerEvent p;
                p.id = id;
                p.phase = e.type == SDL_FINGERDOWN ? WindowPointerPhase::Down
                          : e.type == SDL_FINGERUP ? WindowPointerPhase::Up
                                                   : WindowPointerPhase::Move;
                // SDL gives finger positions as fractions of the window, so the drawable size
                // alone scales them: 0.5 of 540 is 270.
                p.x = e.tfinger.x * width_;
                p.y = e.tfinger.y * height_;
                listener_->OnPointer(p);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode key = e.key.keysym.sym;
                // Key repeats are left out, or holding the key would flip the mode over and over.
                // The key still goes on to the listener.
                if (down && !e.key.repeat &&
                    (key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    SetFullscreen(!fullscreen_);
                if (listener_) {
                    WindowKeyEvent k;
                    // This views SDL's own buffer, which a later SDL_GetKeyName call may
                    // overwrite; a listener that keeps the name must copy it.
                    k.name = SDL_GetKeyName(key);
                    k.down = down;
                    k.repeat = e.key.repeat != 0;
                    listener_->OnKey(k);
                }
                break;
            }
            default:
                break;
        }
    }
    return !quit_;
}

float Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
    double now = NowSeconds();
    const int fps = def_.targetFrameRate;
    if (fps > 0) {
        const double period = 1.0 / fps;
        // Deadlines step by whole periods, so a late wake-up is made up in the next wait. At 50
        // fps, with a deadline of 1.00 and the time 1.01, the next is 1.02 and the wait 0.01. At
        // 1.05 it is over a period late, so it restarts there and waits until 1.07; otherwise
        // frames would rush to catch up.
        if (nextDeadline_ <= 0 || now > nextDeadline_ + period) nextDeadline_ = now;  // fell behind: restart
        nextDeadline_ += period;
        if (nextDeadline_ > now) {
            std::this_thread::sleep_for(std::chrono::duration<double>(nextDeadline_ - now));
            // Read again so the returned time includes the wait.
            now = NowSeconds();
        }
    }
    // The first call has no earlier frame to measure from and returns one nominal period, 1/60
    // when pacing is off.
    float dt = lastPresent_ < 0 ? (fps > 0 ? 1.0f / fps : 1.0f / 60) : static_cast<float>(now - lastPresent_);
    lastPresent_ = now;
    return dt;
}

bool Window::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    return renderer_->ReadScreen(width, height, rgba);
}

bool Window::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPixels(w, h, rgba)) {
        WindowLog("screenshot", "nothing drawn yet");
        return false;
    }
    // The window shows no alpha; keep the PNG opaque so viewers do not show holes.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        WindowLog("cannot write screenshot", path.c_str());
        return false;
    }
    return true;
}

int RunFrameLoop(Window& window, const FrameLoopHooks& hooks) {
    int frames = 0;
    float dt = window.targetFrameRate() > 0 ? 1.0f / window.targetFrameRate() : 1.0f / 60;
    // Kept before the loop overwrites the window's rate, so a game rate of 0 or below can return
    // to it.
    const int ownRate = window.targetFrameRate();
    // -1 is a real game rate, so the rate starts at -2 to make even that count as a change on the
    // first pass.
    int appliedRate = -2, appliedVSync = -1;
    while (hooks.maxFrames < 0 || frames < hooks.maxFrames) {
        if (hooks.followPlatformSettings) {
            // The game sets these at any time (the quality menu, device checks at start-up).
            const int rate = Application::targetFrameRate();
            // Compared with the last game value, not the window's, so a rate set directly on the
            // window stays until the game's own setting changes.
            if (rate != appliedRate) {
                appliedRate = rate;
                window.SetTargetFrameRate(rate > 0 ? rate : ownRate);
            }
            const int vsync = QualitySettings::vSyncCount();
            if (vsync != appliedVSync) {
                appliedVSync = vsync;
                window.SetVSyncCount(vsync);
            }
        }
        if (!window.PumpEvents()) break;
        // After the events, so a resize in this frame is seen by its update and draw.
        Camera::SetScreenSize(window.width(), window.height());
        const bool paused = hooks.pauseOnFocusLoss && !window.focused();
        // A stall of 0.5 s reaches the game as 0.1 with the default limit. A false result leaves
        // before drawing, and that frame is not counted.
        if (!paused && hooks.update && !hooks.update(std::min(dt, hooks.maxFrameTime))) break;
        if (hooks.draw) hooks.draw(window);
        if (paused) std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a background app idles
        // Present also runs while paused, so the first update after a pause gets the time of one
        // frame, not of the whole pause.
        dt = window.Present();
        ++frames;
        // Catches a RequestQuit made by the hooks: their frame is shown and counted, and no
        // further events are delivered.
        if (window.quitRequested()) break;
    }
    return frames;
}

}  // namespace engine

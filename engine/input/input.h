// input: fingers and keys as the game sees them, fed by whoever owns the events (the window, a
// script, a test). Nothing here knows SDL.
//
// Screen space: pixels, origin at the BOTTOM-LEFT corner of the screen, y up (a finger moving up
// the screen has a positive delta.y). The window reports top-left pixels: convert them with
// WindowToScreen before injecting.
//
// Once per frame (frame step 1) the frame loop calls Dispatch(), which publishes everything
// injected since the last frame:
//   - onFingerUpdate for every finger touching the screen (each frame it is down, moved or not);
//   - then onFingerInactive, once, for every finger lifted since the last frame.
// A finger's screenDelta is its movement in pixels since the last frame (for a finger that went
// down this frame: since the point where it went down). scaledDelta is the same movement measured
// at a reference density: screenDelta * kReferenceDpi / screenDpi, so one inch of drag reads as
// 200 units on a 400-dpi phone and on a 100-dpi monitor alike. The DPI defaults to the reference
// (scaledDelta == screenDelta) until the platform sets the real one.
//
// Listeners may subscribe and unsubscribe while a dispatch runs (see engine/signal). Dispatch
// allocates nothing: fingers live in a fixed table of kMaxFingers. Main thread only.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>

#include "engine/input/keys.h"
#include "engine/signal/signal.h"

namespace engine {

enum class FingerPhase { Down, Move, Up };

struct Finger {
    int index = 0;                     // the pointer id it was injected with
    glm::vec2 screenPosition{0};       // pixels, bottom-left origin
    glm::vec2 startScreenPosition{0};  // where it went down
    glm::vec2 screenDelta{0};          // pixels since the last frame
    glm::vec2 scaledDelta{0};          // screenDelta at the reference density
    float age = 0;                     // real seconds since it went down (0 on its first frame)
    bool isDown = false;               // touching at this frame
    bool began = false;                // went down since the last frame
    bool ended = false;                // lifted since the last frame: this is its last frame
};

class Input {
public:
    static constexpr int kMaxFingers = 10;
    static constexpr float kReferenceDpi = 200.f;

    static inline Signal<const Finger&> onFingerUpdate;
    static inline Signal<const Finger&> onFingerInactive;

    // Screen size in pixels (540 x 960 until set). Non-positive sizes are refused with a log line.
    static void SetScreenSize(int width, int height);
    static glm::ivec2 screenSize();
    // Screen density in dots per inch. A non-positive or non-finite value is refused with a log line.
    static void SetScreenDpi(float dpi);
    static float screenDpi();
    // Window pixels (top-left origin, y down) to screen pixels (bottom-left origin, y up).
    static glm::vec2 WindowToScreen(float x, float yFromTop);

    // A pointer went down, moved or lifted at (x, y) in screen pixels. Moves and lifts of a pointer
    // that is not down are ignored (a mouse hovering). Takes effect at the next Dispatch.
    static void InjectPointer(int id, FingerPhase phase, float x, float y);
    // A key went down or up (a repeat of a held key changes nothing). Takes effect at the next Dispatch.
    static void InjectKey(Key key, bool down);
    // By name (KeyFromName); an unknown name is ignored with one log line per name.
    static void InjectKey(std::string_view name, bool down);

    // Publishes this frame's fingers and keys. Once per frame, before anything reads input.
    static void Dispatch();

    // Fingers touching at this frame.
    static int touchCount();
    // The finger with this pointer id this frame (touching, or lifted this frame), or nullptr.
    static const Finger* GetFinger(int index);

    // Key states for this frame: held, went down this frame, went up this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetKey(std::string_view name) { return GetKey(KeyFromName(name)); }
    static bool GetKeyDown(std::string_view name) { return GetKeyDown(KeyFromName(name)); }
    static bool GetKeyUp(std::string_view name) { return GetKeyUp(KeyFromName(name)); }

    // Forgets fingers, keys and listeners; screen size and DPI back to their defaults.
    static void Reset();
};

}  // namespace engine

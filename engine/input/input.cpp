/*
 * Gathers pointer and key events as they arrive and publishes them once per frame. Injection
 * records raw state in the shared g; Dispatch turns it into this frame's fingers and key flags,
 * clears the one-frame marks, then calls the finger listeners. The queries read what Dispatch
 * published, so a touch or key press injected after it shows up a frame later. Fingers occupy
 * fixed slots that are freed only after their lift has been announced.
 */
#include "engine/input/input.h"

#include <array>
#include <cmath>
#include <glm/vec2.hpp>
#include <string>

#include "engine/debug/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

constexpr glm::ivec2 kDefaultScreen{540, 960};

// One finger as injected (raw) and as last published (finger).
struct Slot {
    Finger finger;
    glm::vec2 rawPosition{0};
    bool used = false;       // holds a finger: touching, or lifted and not yet published
    bool rawDown = false;    // down as of the latest injection
    bool published = false;  // has been through a Dispatch
    bool liftPending = false;
    bool live = false;  // part of the dispatch in progress (or the last one)
};

struct InputState {
    std::array<Slot, Input::kMaxFingers> slots{};
    glm::ivec2 screen = kDefaultScreen;
    float dpi = Input::kReferenceDpi;
    bool dispatching = false;
    // Keys: raw state and what happened since the last frame, then this frame's view.
    std::array<bool, kKeyCount> keyRaw{}, keyPressed{}, keyReleased{};
    std::array<bool, kKeyCount> keyHeld{}, keyDown{}, keyUp{};
};

InputState g;

// A lifted finger still waiting for Dispatch is not found. A new Down with the same id therefore
// takes another slot, and the earlier lift is still reported.
Slot* FindDown(int id) {
    for (Slot& s : g.slots) {
        if (s.used && s.rawDown && s.finger.index == id) return &s;
    }
    return nullptr;
}

// Out-of-range values fold onto index 0, the place of Key::Unknown. InjectKey refuses that index
// and Dispatch starts at 1, so queries for such keys read false.
size_t KeyIndex(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyCount ? i : 0;
}

}  // namespace

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Warn("input: screen size {}x{} refused; keeping {}x{}", width, height, g.screen.x, g.screen.y);
        return;
    }
    g.screen = {width, height};
}

glm::ivec2 Input::screenSize() {
    return g.screen;
}

// The density must stay above zero because Dispatch divides by it. The finite check also catches
// NaN, which the comparison alone would let through.
void Input::SetScreenDpi(float dpi) {
    if (!std::isfinite(dpi) || dpi <= 0) {
        Log::Warn("input: screen density {} dpi refused; keeping {}", dpi, g.dpi);
        return;
    }
    g.dpi = dpi;
}

float Input::screenDpi() {
    return g.dpi;
}

// On a screen 960 pixels high, a window y of 100 becomes 860.
glm::vec2 Input::WindowToScreen(float x, float yFromTop) {
    return {x, static_cast<float>(g.screen.y) - yFromTop};
}

void Input::InjectPointer(int id, FingerPhase phase, float x, float y) {
    const glm::vec2 position{x, y};
    Slot* slot = FindDown(id);
    switch (phase) {
        case FingerPhase::Down:
            if (slot) {  // a second down without an up: the pointer simply is where it says
                slot->rawPosition = position;
                return;
            }
            for (Slot& s : g.slots) {
                if (s.used) continue;
                // Resetting the whole slot removes the previous finger's age and flags. It also
                // clears live, so a finger injected by a listener stays out of the dispatch in
                // progress.
                s = Slot{};
                s.used = true;
                s.rawDown = true;
                s.rawPosition = position;
                s.finger.index = id;
                s.finger.startScreenPosition = position;
                s.finger.screenPosition = position;
                return;
            }
            Log::WarnOnce("input.fingers", "input: more than {} fingers at once; the extra ones are ignored",
                          kMaxFingers);
            return;
        case FingerPhase::Move:
            if (slot) slot->rawPosition = position;
            return;
        case FingerPhase::Up:
            if (!slot) return;
            slot->rawPosition = position;
            slot->rawDown = false;
            // The slot stays used, so a finger that went down and up between two frames still gets
            // its onFingerInactive.
            slot->liftPending = true;
            return;
    }
}

void Input::InjectKey(Key key, bool down) {
    const size_t i = KeyIndex(key);
    if (i == 0) return;
    if (down && !g.keyRaw[i]) {
        g.keyRaw[i] = true;
        g.keyPressed[i] = true;
    } else if (!down && g.keyRaw[i]) {
        g.keyRaw[i] = false;
        g.keyReleased[i] = true;
    }
}

void Input::InjectKey(std::string_view name, bool down) {
    const Key key = KeyFromName(name);
    if (key == Key::Unknown) {
        Log::WarnOnce("input.key." + std::string(name), "input: unknown key name '{}' ignored", name);
        return;
    }
    InjectKey(key, down);
}

void Input::Dispatch() {
    if (g.dispatching) {
        Log::ErrorOnce("input.reentrant", "input: Dispatch called from inside a finger listener; ignored");
        return;
    }
    g.dispatching = true;

    for (size_t i = 1; i < kKeyCount; ++i) {
        g.keyDown[i] = g.keyPressed[i];
        g.keyUp[i] = g.keyReleased[i];
        // Including keyPressed keeps short taps visible: a key pressed and released between two
        // frames reads held, down and up together for one frame, then none of them.
        g.keyHeld[i] = g.keyRaw[i] || g.keyPressed[i];
        g.keyPressed[i] = g.keyReleased[i] = false;
    }

    const float dt = Time::unscaledDeltaTime();
    const float toReference = kReferenceDpi / g.dpi;
    for (Slot& s : g.slots) {
        s.live = s.used;
        if (!s.used) continue;
        Finger& f = s.finger;
        // Must come before screenPosition is overwritten. Down stored the landing point there, so
        // a finger landing at x 100 and moved to 110 before its first dispatch gets a delta of 10.
        // At 400 dpi the scaled delta is 5.
        f.screenDelta = s.rawPosition - f.screenPosition;
        f.scaledDelta = f.screenDelta * toReference;
        f.screenPosition = s.rawPosition;
        f.age = s.published ? f.age + dt : 0.f;
        f.began = !s.published;
        f.ended = s.liftPending;
        f.isDown = s.rawDown && !s.liftPending;
        s.published = true;
        s.liftPending = false;
    }

    // Listeners may inject (new fingers take free slots and wait for the next frame) or change
    // subscriptions; neither moves a Finger they were handed.
    for (Slot& s : g.slots) {
        if (s.live && s.finger.isDown) onFingerUpdate.Invoke(s.finger);
    }
    for (Slot& s : g.slots) {
        if (s.live && s.finger.ended) onFingerInactive.Invoke(s.finger);
    }
    // Freed only after all listeners have run, so a Down injected by one cannot overwrite a finger
    // still being reported. live stays set, which lets GetFinger return the lifted finger after
    // the dispatch.
    for (Slot& s : g.slots) {
        if (s.live && s.finger.ended) s.used = false;
    }
    g.dispatching = false;
}

int Input::touchCount() {
    int n = 0;
    for (const Slot& s : g.slots) n += (s.live && s.finger.isDown) ? 1 : 0;
    return n;
}

const Finger* Input::GetFinger(int index) {
    for (const Slot& s : g.slots) {
        if (s.live && s.finger.index == index) return &s.finger;
    }
    return nullptr;
}

bool Input::GetKey(Key key) {
    return g.keyHeld[KeyIndex(key)];
}
bool Input::GetKeyDown(Key key) {
    return g.keyDown[KeyIndex(key)];
}
bool Input::GetKeyUp(Key key) {
    return g.keyUp[KeyIndex(key)];
}

// The signals are static members outside g, so they have to be cleared separately.
void Input::Reset() {
    g = InputState{};
    onFingerUpdate.Clear();
    onFingerInactive.Clear();
}

}  // namespace engine

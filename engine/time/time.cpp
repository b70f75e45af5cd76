/*
 * BeginFrame advances one shared static state; a new time scale reaches the stored deltaTime only
 * at the next call.
 */
#include "engine/time/time.h"

namespace engine {

Time::State Time::s_;

void Time::BeginFrame(float unscaledSeconds) {
    s_.unscaledDeltaTime = unscaledSeconds;
    s_.deltaTime = unscaledSeconds * s_.timeScale;
    s_.unscaledTime += unscaledSeconds;
    s_.time += s_.deltaTime;
    ++s_.frameCount;
}

void Time::Reset() { s_ = State{}; }

}  // namespace engine

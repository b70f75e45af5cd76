/*
 * Keeps the frame-rate target and the playing flag in one function-local static, built on first
 * use, so the accessors also work while other files' statics are being constructed.
 */
#include "engine/platform/application.h"

namespace engine {
namespace {

struct ApplicationState {
    int targetFrameRate = -1;
    bool isPlaying = true;
};

ApplicationState& State() {
    static ApplicationState state;
    return state;
}

}  // namespace

int Application::targetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps > 0 ? fps : -1;
}

bool Application::isPlaying() {
    return State().isPlaying;
}
void Application::SetIsPlaying(bool playing) {
    State().isPlaying = playing;
}

}  // namespace engine

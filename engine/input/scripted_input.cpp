/*
 * Plays queued finger steps and key presses into Input, one frame's worth per Step. Finger steps
 * wait in a queue and only the front one runs; all waiting key presses go down together.
 */
#include "engine/input/scripted_input.h"

#include "engine/debug/log.h"

namespace engine {

ScriptedInput::ScriptedInput(int pointerId) : pointerId_(pointerId) {}

void ScriptedInput::Drag(float dx, int frames) {
    FingerStep step;
    step.dx = dx;
    // At least one frame, since Step divides by this count.
    step.frames = frames < 1 ? 1 : frames;
    steps_.push_back(step);
}

void ScriptedInput::Release() {
    FingerStep step;
    step.release = true;
    steps_.push_back(step);
}

void ScriptedInput::PressKey(Key key) {
    if (key != Key::Unknown) keys_.push_back(KeyPress{key});
}

bool ScriptedInput::PressKey(std::string_view name) {
    const Key key = KeyFromName(name);
    if (key == Key::Unknown) {
        Log::Warn("input: the script presses an unknown key '{}'; ignored", name);
        return false;
    }
    PressKey(key);
    return true;
}

// Keys already down are released here because dropping their entries loses the later release. The
// finger's lift waits for Step, which spends a whole frame on it before any newly queued step.
void ScriptedInput::Clear() {
    steps_.clear();
    for (const KeyPress& k : keys_) {
        if (k.injectedDown) Input::InjectKey(k.key, false);
    }
    keys_.clear();
    liftOnNextStep_ = down_;
}

// Releases must precede presses: Input ignores a down for a key it still holds, so a repeated
// press would be lost.
void ScriptedInput::Step() {
    // Keys first: last frame's presses come up, then new ones go down.
    for (auto it = keys_.begin(); it != keys_.end();) {
        if (it->injectedDown) {
            Input::InjectKey(it->key, false);
            it = keys_.erase(it);
        } else {
            ++it;
        }
    }
    for (KeyPress& k : keys_) {
        Input::InjectKey(k.key, true);
        k.injectedDown = true;
    }

    if (liftOnNextStep_) {
        liftOnNextStep_ = false;
        if (down_) {
            Input::InjectPointer(pointerId_, FingerPhase::Up, position_.x, position_.y);
            down_ = false;
        }
        return;
    }
    if (steps_.empty()) return;
    FingerStep& step = steps_.front();
    if (step.release) {
        if (down_) Input::InjectPointer(pointerId_, FingerPhase::Up, position_.x, position_.y);
        down_ = false;
        steps_.pop_front();
        return;
    }
    if (!down_) {
        const glm::ivec2 screen = Input::screenSize();
        position_ = glm::vec2{screen} * 0.5f;
        Input::InjectPointer(pointerId_, FingerPhase::Down, position_.x, position_.y);
        down_ = true;
    }
    // From x 270, a drag of 100 over 4 frames visits 295, 320, 345 and 370.
    if (step.done == 0) step.startX = position_.x;
    ++step.done;
    // From the drag's start, not frame by frame: the drag adds up to exactly dx.
    position_.x = step.startX + step.dx * static_cast<float>(step.done) / static_cast<float>(step.frames);
    Input::InjectPointer(pointerId_, FingerPhase::Move, position_.x, position_.y);
    if (step.done >= step.frames) steps_.pop_front();
}

}  // namespace engine

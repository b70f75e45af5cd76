// tween: animations of a value over time, advanced once a frame by the frame loop.
//
//   Tween t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 0.5f)
//                 .SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
//
// A tween reads its start value through its getter when it starts, that is on the first update
// after its delay, and writes through its setter on every update after that. Values: float, int
// (set rounded), glm::vec2/vec3/vec4 (colours are vec4) and glm::quat (slerp, the short way).
// Shapes built on the same machinery: Punch, Shake, Jump and Path over a vec3, and DelayedCall.
//
// Handles: a Tween is (id, generation). Once its tween completes or is killed the handle is stale
// and every call on it does nothing, so keeping one around is always safe.
//
// Targets: a tween filed under an object (SetTarget) is killed by Tweens::Kill(object), and is
// dropped silently, without any callback, as soon as that object no longer resolves: its getter,
// setter and callbacks may all touch the object, so none of them runs after it is gone.
//
// Time: Tweens::Update(dt, unscaledDt) runs after the per-frame calls and routines. Tweens count
// game time, so a time scale of 0 freezes them, unless SetUpdate(true) made them count real time.
//
// Callbacks: on every update the setter runs, then OnUpdate; on the last one OnComplete follows,
// then OnKill (which also runs for a plain Kill). Creating or killing tweens from any callback is
// safe; a tween created during Update first moves on the next Update.
//
// Storage: one table of 4096 slots, grown (with a log line) only if more tweens live at once.
// Update allocates nothing; creating a tween may (its std::function callbacks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref/ref.h"
#include "engine/tween/ease.h"

namespace engine {

// How a tween with several loops starts each loop again: from the start value (Restart), by
// playing backwards (Yoyo: every other loop runs end to start), or from where the last loop ended
// (Incremental: each loop adds the whole change again).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// A target that is not a scene object (a service, a UI widget of its own kind): any number the
// caller keeps unique, e.g. TweenKey::Of(this).
struct TweenKey {
    uint64_t value = 0;
    static TweenKey Of(const void* p) { return TweenKey{reinterpret_cast<uintptr_t>(p)}; }
    bool operator==(const TweenKey&) const = default;
    explicit operator bool() const { return value != 0; }
};

// A handle to one tween. All setters return the handle, so they chain; they are meant for the
// moment of creation (delay, relative and speed-based only matter before the tween has started).
class Tween {
public:
    Tween() = default;

    Tween SetEase(Ease ease) const;
    // Seconds to wait before the tween starts (and captures its start value).
    Tween SetDelay(float seconds) const;
    // Number of loops (1 = play once, -1 = endless) and how each loop begins.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // The duration given at creation becomes a speed: units per second (degrees per second for a
    // rotation, along the whole polyline for a path). Punch and shake ignore it.
    Tween SetSpeedBased(bool on = true) const;
    // The end value is an offset from the start value (a rotation applied after the start one).
    Tween SetRelative(bool on = true) const;
    // Files the tween under an object, so Tweens::Kill(object) stops it and its destruction drops it.
    Tween SetTarget(ObjectId target) const;
    Tween SetTarget(const Object* target) const;
    // Files it under an object and the object that owns it (a transform and its game object):
    // killing either stops it; it is dropped when `target` goes.
    Tween SetTarget(ObjectId target, ObjectId owner) const;
    Tween SetTarget(TweenKey key) const;
    // true: count real time, unaffected by the time scale (menus while the game is paused).
    Tween SetUpdate(bool unscaled) const;
    Tween OnUpdate(std::function<void()> fn) const;
    Tween OnComplete(std::function<void()> fn) const;
    Tween OnKill(std::function<void()> fn) const;

    // Stops the tween where it is; with complete = true it first jumps to its end (see Complete).
    void Kill(bool complete = false) const;
    // Jumps to the end of the last loop, runs OnUpdate, OnComplete and OnKill. Endless tweens have
    // no end: for them this does nothing.
    void Complete() const;
    // True until the tween completes or is killed.
    bool IsActive() const;
    // Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;
    void Pause() const;
    void Play() const;
    // Seconds played since the tween started (after its delay): all loops, or the current one only.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop (known for a speed-based tween once it has started).
    float Duration() const;

    uint32_t id() const { return id_; }
    uint32_t generation() const { return generation_; }
    bool operator==(const Tween&) const = default;
    explicit operator bool() const { return IsActive(); }

private:
    friend class Tweens;
    Tween(uint32_t id, uint32_t generation) : id_(id), generation_(generation) {}
    uint32_t id_ = 0;  // slot index + 1; 0 is never a tween
    uint32_t generation_ = 0;
};

namespace tween_detail {

enum class ValueKind : uint8_t { Float, Int, Vec2, Vec3, Vec4, Quat };
using PackedGetter = std::function<glm::vec4()>;
using PackedSetter = std::function<void(const glm::vec4&)>;

template <class T>
constexpr bool kSupported =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, glm::vec2> ||
    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat>;

template <class T>
constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<T, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<T, int>)
        return ValueKind::Int;
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return ValueKind::Vec2;
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return ValueKind::Vec3;
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return ValueKind::Vec4;
    else
        return ValueKind::Quat;
}

// Every value travels as a vec4 so one table holds all kinds; a quaternion as (x, y, z, w).
template <class T>
glm::vec4 Pack(const T& v) {
    if constexpr (std::is_same_v<T, float>)
        return glm::vec4(v, 0, 0, 0);
    else if constexpr (std::is_same_v<T, int>)
        return glm::vec4(static_cast<float>(v), 0, 0, 0);
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return glm::vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return glm::vec4(v, 0);
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return v;
    else
        return glm::vec4(v.x, v.y, v.z, v.w);
}

int RoundToInt(float v);

template <class T>
T Unpack(const glm::vec4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, int>)
        return RoundToInt(v.x);
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return glm::vec2(v);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return glm::vec3(v);
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return v;
    else
        return glm::quat(v.w, v.x, v.y, v.z);
}

template <class T, class Getter>
PackedGetter PackGetter(Getter&& getter) {
    return [g = std::forward<Getter>(getter)]() mutable { return Pack<T>(static_cast<T>(g())); };
}

template <class T, class Setter>
PackedSetter PackSetter(Setter&& setter) {
    return [s = std::forward<Setter>(setter)](const glm::vec4& v) mutable { s(Unpack<T>(v)); };
}

template <class Getter>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<Getter&>>;

}  // namespace tween_detail

class Tweens {
public:
    static constexpr size_t kInitialCapacity = 4096;

    // Tweens a value from what `getter` returns when the tween starts to `endValue`, over
    // `duration` seconds. The value type is the getter's return type.
    template <class Getter, class Setter>
    static Tween To(Getter&& getter, Setter&& setter,
                    std::type_identity_t<tween_detail::ValueOf<Getter>> endValue, float duration) {
        using T = tween_detail::ValueOf<Getter>;
        static_assert(tween_detail::kSupported<T>,
                      "tweens animate float, int, glm::vec2/vec3/vec4 or glm::quat");
        return CreateValue(tween_detail::KindOf<T>(),
                           tween_detail::PackGetter<T>(std::forward<Getter>(getter)),
                           tween_detail::PackSetter<T>(std::forward<Setter>(setter)),
                           tween_detail::Pack<T>(endValue), duration);
    }

    // Shakes a vec3 around its start value and returns to it: out to start + punch, then swings
    // that shrink to nothing. `vibrato` is about how many swings a second; `elasticity` (0..1) is
    // how far a swing goes past the start on the way back. Ends exactly at the start value.
    template <class Getter, class Setter>
    static Tween Punch(Getter&& getter, Setter&& setter, glm::vec3 punch, float duration, int vibrato = 10,
                       float elasticity = 1) {
        return CreatePunch(tween_detail::PackGetter<glm::vec3>(std::forward<Getter>(getter)),
                           tween_detail::PackSetter<glm::vec3>(std::forward<Setter>(setter)), punch, duration,
                           vibrato, elasticity);
    }

    // Random jolts of up to `strength` on each axis around the start value, `vibrato` a second,
    // shrinking to nothing when `fadeOut`; ends at the start value. The jolts come from the tween
    // table's own generator (SetShakeSeed), so a seeded run shakes the same way every time.
    template <class Getter, class Setter>
    static Tween Shake(Getter&& getter, Setter&& setter, glm::vec3 strength, float duration, int vibrato = 10,
                       bool fadeOut = true) {
        return CreateShake(tween_detail::PackGetter<glm::vec3>(std::forward<Getter>(getter)),
                           tween_detail::PackSetter<glm::vec3>(std::forward<Setter>(setter)), strength,
                           duration, vibrato, fadeOut);
    }

    // Moves a vec3 to `endValue` in a straight line while y rides `numJumps` arcs of height
    // `jumpPower` on top of it: y = line.y + jumpPower * |sin(pi * numJumps * eased t)|.
    template <class Getter, class Setter>
    static Tween Jump(Getter&& getter, Setter&& setter, glm::vec3 endValue, float jumpPower, int numJumps,
                      float duration) {
        return CreateJump(tween_detail::PackGetter<glm::vec3>(std::forward<Getter>(getter)),
                          tween_detail::PackSetter<glm::vec3>(std::forward<Setter>(setter)), endValue,
                          jumpPower, numJumps, duration);
    }

    // Moves a vec3 from its start value through `points` along straight segments at a constant
    // speed over the whole length. `resolution` is the sampling of curved paths; straight segments
    // need none, so it is accepted and kept for when curves come.
    template <class Getter, class Setter>
    static Tween Path(Getter&& getter, Setter&& setter, std::vector<glm::vec3> points, float duration,
                      int resolution = 10) {
        return CreatePath(tween_detail::PackGetter<glm::vec3>(std::forward<Getter>(getter)),
                          tween_detail::PackSetter<glm::vec3>(std::forward<Setter>(setter)),
                          std::move(points), duration, resolution);
    }

    // Calls `fn` after `seconds` of game time; a tween like any other (kill, target, unscaled).
    static Tween DelayedCall(float seconds, std::function<void()> fn);

    // Advances every tween: game-time tweens by deltaTime, unscaled ones by unscaledDeltaTime.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // The same with this frame's engine clock (Time::deltaTime, Time::unscaledDeltaTime).
    static void Update();

    // Kills every tween filed under the target; returns how many.
    static int Kill(ObjectId target, bool complete = false);
    static int Kill(const Object* target, bool complete = false);
    static int Kill(TweenKey key, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(ObjectId target);
    static bool IsTweening(const Object* target);
    static bool IsTweening(TweenKey key);

    // Tweens alive now, and slots in the table.
    static size_t ActiveCount();
    static size_t Capacity();
    // Restarts the shake generator; every Shake created afterwards draws from this sequence.
    static void SetShakeSeed(uint64_t seed);
    // Drops every tween without callbacks and restores the initial state (tests, shutdown); not
    // from inside a tween callback.
    static void Reset();

private:
    static Tween HandleOf(uint32_t index);
    static Tween CreateValue(tween_detail::ValueKind kind, tween_detail::PackedGetter getter,
                             tween_detail::PackedSetter setter, glm::vec4 endValue, float duration);
    static Tween CreatePunch(tween_detail::PackedGetter getter, tween_detail::PackedSetter setter,
                             glm::vec3 punch, float duration, int vibrato, float elasticity);
    static Tween CreateShake(tween_detail::PackedGetter getter, tween_detail::PackedSetter setter,
                             glm::vec3 strength, float duration, int vibrato, bool fadeOut);
    static Tween CreateJump(tween_detail::PackedGetter getter, tween_detail::PackedSetter setter,
                            glm::vec3 endValue, float jumpPower, int numJumps, float duration);
    static Tween CreatePath(tween_detail::PackedGetter getter, tween_detail::PackedSetter setter,
                            std::vector<glm::vec3> points, float duration, int resolution);
};

// A colour fade through any getter and setter: tweens the whole RGBA value to `to`.
template <class Getter, class Setter>
Tween DoFade(Getter&& getter, Setter&& setter, glm::vec4 to, float duration) {
    return Tweens::To(std::forward<Getter>(getter), std::forward<Setter>(setter), to, duration);
}

// A fade of the alpha only: the colour's rgb stays what it is on each step.
template <class Getter, class Setter>
Tween DoFade(Getter getter, Setter setter, float alpha, float duration) {
    return Tweens::To([getter]() mutable { return glm::vec4(getter()).a; },
                      [getter, setter](float a) mutable {
                          glm::vec4 c = getter();
                          c.a = a;
                          setter(c);
                      },
                      alpha, duration);
}

}  // namespace engine

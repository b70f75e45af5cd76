#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/time/time.h"

namespace engine {

using tween_detail::PackedGetter;
using tween_detail::PackedSetter;
using tween_detail::ValueKind;

int tween_detail::RoundToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483520.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(v));
}

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr uint64_t kDefaultShakeSeed = 0x5eed7e11ull;
// Frame times are floats summed in a double: three frames of 0.1 s fall a hair short of 0.3 s.
// Anything within a microsecond of an end counts as there.
constexpr double kTimeEpsilon = 1e-6;

enum class Shape : uint8_t { Value, Punch, Shake, Jump, Path, Call };
enum class SlotState : uint8_t { Free, Live, Dead };

struct Slot {
    uint32_t generation = 1;
    SlotState state = SlotState::Free;
    Shape shape = Shape::Value;
    ValueKind kind = ValueKind::Float;
    LoopType loopType = LoopType::Restart;
    bool started = false;
    bool paused = false;
    bool unscaled = false;
    bool relative = false;
    bool speedBased = false;
    bool completing = false;
    Ease ease;
    int loops = 1;  // -1: endless
    float delay = 0;
    double delayElapsed = 0;
    float duration = 0;   // seconds of one loop; a speed until start when speedBased
    double position = 0;  // seconds played since the start, all loops

    glm::vec4 start{0};
    glm::vec4 end{0};  // the given end value until start (it may be relative)
    glm::vec4 change{0};

    // Shape parameters: the punch vector or shake strength, jump height, segment or jump count.
    glm::vec3 amount{0};
    float power = 0;
    float elasticity = 1;
    int count = 0;
    bool fadeOut = true;
    uint64_t seed = 0;
    int resolution = 10;
    std::vector<glm::vec3> path;      // after start: the start point, then the given points
    std::vector<float> pathDistance;  // distance along the path to each point
    float pathLength = 0;

    ObjectId target;
    ObjectId owner;
    TweenKey key;

    PackedGetter get;
    PackedSetter set;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

// Slots live in fixed chunks, so a slot never moves while one of its callbacks runs, even when a
// callback creates enough tweens to grow the table.
class Table {
public:
    Table() { Grow(); }

    Slot& At(uint32_t index) {
        return chunks_[index / Tweens::kInitialCapacity][index % Tweens::kInitialCapacity];
    }

    Slot* Find(Tween t) {
        if (t.id() == 0 || t.id() > capacity_) return nullptr;
        Slot& s = At(t.id() - 1);
        return s.state == SlotState::Live && s.generation == t.generation() ? &s : nullptr;
    }

    bool Alive(uint32_t index, uint32_t generation) {
        Slot& s = At(index);
        return s.state == SlotState::Live && s.generation == generation;
    }

    uint32_t Acquire() {
        if (free_.empty() && depth_ == 0) Compact();
        if (free_.empty()) {
            std::fprintf(stderr, "tween: more than %zu tweens at once; the table grows to %zu slots\n",
                         capacity_, capacity_ + Tweens::kInitialCapacity);
            Grow();
        }
        const uint32_t index = free_.back();
        free_.pop_back();
        active_.push_back(index);
        return index;
    }

    // The slot stops being a tween at once (its handle goes stale); its callbacks are released
    // only at the next compaction, since one of them may be the function running right now.
    void MarkDead(Slot& s) {
        s.state = SlotState::Dead;
        ++s.generation;
        --live_;
        dirty_ = true;
    }

    void Compact() {
        if (!dirty_ || depth_ != 0) return;
        size_t out = 0;
        for (uint32_t index : active_) {
            Slot& s = At(index);
            if (s.state == SlotState::Live) {
                active_[out++] = index;
                continue;
            }
            Release(s);
            free_.push_back(index);
        }
        active_.resize(out);
        dirty_ = false;
    }

    void Clear() {
        for (uint32_t index : active_) {
            Slot& s = At(index);
            if (s.state == SlotState::Live) ++s.generation;
            Release(s);
            free_.push_back(index);
        }
        active_.clear();
        live_ = 0;
        dirty_ = false;
        depth_ = 0;
    }

    std::vector<uint32_t>& active() { return active_; }
    size_t capacity() const { return capacity_; }
    size_t& live() { return live_; }
    int& depth() { return depth_; }

private:
    void Grow() {
        const size_t n = Tweens::kInitialCapacity;
        chunks_.push_back(std::make_unique<Slot[]>(n));
        free_.reserve(capacity_ + n);
        active_.reserve(capacity_ + n);
        // Hand out low slots first: a small game touches few chunks.
        for (size_t i = n; i-- > 0;) free_.push_back(static_cast<uint32_t>(capacity_ + i));
        capacity_ += n;
    }

    static void Release(Slot& s) {
        const uint32_t generation = s.generation;
        std::vector<glm::vec3> path = std::move(s.path);
        std::vector<float> distance = std::move(s.pathDistance);
        s = Slot{};
        s.generation = generation;
        // Keep the path buffers' capacity for the next path tween in this slot.
        path.clear();
        distance.clear();
        s.path = std::move(path);
        s.pathDistance = std::move(distance);
    }

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // slots in creation order, so callbacks run in a stable order
    size_t capacity_ = 0;
    size_t live_ = 0;
    int depth_ = 0;  // > 0 while an update pass or a user function runs: no compaction then
    bool dirty_ = false;
};

Table& table() {
    static Table t;
    return t;
}

uint64_t& ShakeCounter() {
    static uint64_t counter = kDefaultShakeSeed;
    return counter;
}

// SplitMix64: small, fast, and the same on every platform, unlike the standard distributions.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

float Unit(uint64_t seed, uint64_t n) {
    return static_cast<float>(Mix(seed ^ Mix(n)) >> 40) / static_cast<float>(1ull << 24);
}

// Runs a user function with compaction held off, so the function may kill its own tween.
template <class F>
void Guarded(F&& f) {
    Table& t = table();
    ++t.depth();
    f();
    --t.depth();
}

bool TargetGone(const Slot& s) {
    return s.target && ObjectRegistry::Resolve(s.target) == nullptr;
}

float SanitiseSeconds(float seconds, const char* what) {
    if (seconds >= 0 && std::isfinite(seconds)) return seconds;
    std::fprintf(stderr, "tween: %s %g is not a usable number of seconds; using 0\n", what,
                 static_cast<double>(seconds));
    return 0;
}

int SegmentCount(int vibrato, float duration) {
    const float n = std::floor(static_cast<float>(std::max(vibrato, 0)) * duration + 1e-4f);
    return std::max(2, static_cast<int>(std::min(n, 10000.0f)));
}

glm::quat AsQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2 * std::acos(d));
}

// Key k of a punch: 0 at both ends, the full punch first, then swings shrinking linearly, the
// backward ones scaled by the elasticity.
float PunchKey(int k, int segments, float elasticity) {
    if (k <= 0 || k >= segments) return 0;
    const float amp = static_cast<float>(segments - k) / static_cast<float>(segments - 1);
    return (k % 2 == 1) ? amp : -amp * elasticity;
}

// Eases between keys with a sine, so each swing slows into its turn; the first leaves at speed.
float SegmentBlend(int segment, float u) {
    return segment == 0 ? Ease::Evaluate(Ease::OutSine, u) : Ease::Evaluate(Ease::InOutSine, u);
}

glm::vec3 PunchOffset(const Slot& s, float e) {
    const int n = s.count;
    const float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
    const int seg = std::min(static_cast<int>(x), n - 1);
    const float u = x - static_cast<float>(seg);
    const float a = PunchKey(seg, n, s.elasticity);
    const float b = PunchKey(seg + 1, n, s.elasticity);
    return s.amount * (a + (b - a) * SegmentBlend(seg, u));
}

glm::vec3 ShakeKey(const Slot& s, int k) {
    const int n = s.count;
    if (k <= 0 || k >= n) return glm::vec3(0);
    const float fade = s.fadeOut ? static_cast<float>(n - k) / static_cast<float>(n - 1) : 1.0f;
    glm::vec3 out;
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis flips side every key, from a random first side, by a random 35..100%, so the
        // shake never dwells on one side.
        const bool firstPositive = (Mix(s.seed + static_cast<uint64_t>(axis)) & 1u) != 0;
        const bool positive = firstPositive == (k % 2 == 1);
        const float size = 0.35f + 0.65f * Unit(s.seed, static_cast<uint64_t>(k) * 3u + axis);
        out[axis] = (positive ? 1.0f : -1.0f) * size * s.amount[axis] * fade;
    }
    return out;
}

glm::vec3 ShakeOffset(const Slot& s, float e) {
    const int n = s.count;
    const float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(n);
    const int seg = std::min(static_cast<int>(x), n - 1);
    const float u = Ease::Evaluate(Ease::InOutSine, x - static_cast<float>(seg));
    return glm::mix(ShakeKey(s, seg), ShakeKey(s, seg + 1), u);
}

glm::vec3 PathPoint(const Slot& s, float e) {
    const size_t n = s.path.size();
    if (n == 0) return glm::vec3(s.start);
    if (n == 1 || s.pathLength <= 0) return s.path.back();
    const float d = std::clamp(e, 0.0f, 1.0f) * s.pathLength;
    // First point whose distance is at least d; the segment ends there.
    const auto it = std::lower_bound(s.pathDistance.begin() + 1, s.pathDistance.end(), d);
    const size_t i = it == s.pathDistance.end() ? n - 1 : static_cast<size_t>(it - s.pathDistance.begin());
    const float segLength = s.pathDistance[i] - s.pathDistance[i - 1];
    const float u = segLength > 0 ? (d - s.pathDistance[i - 1]) / segLength : 1.0f;
    return glm::mix(s.path[i - 1], s.path[i], u);
}

// The value at eased progress e of loop `loop`. At e = 0 and e = 1 (a loop's ends) the value is
// pinned to the exact start and end, so a finished tween leaves no rounding error behind.
glm::vec4 ValueAtEased(const Slot& s, int64_t loop, float e) {
    const float k = s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f;
    const bool atStart = e == 0.0f;
    const bool atEnd = e == 1.0f;
    switch (s.shape) {
        case Shape::Value:
            if (s.kind == ValueKind::Quat) {
                glm::quat from = AsQuat(s.start);
                glm::quat to = AsQuat(s.end);
                if (k > 0) {
                    // Each loop turns by the whole change again: from = delta^k * start.
                    const glm::quat delta = glm::normalize(to * glm::inverse(from));
                    const glm::quat step = glm::angleAxis(glm::angle(delta) * k, glm::axis(delta));
                    from = glm::normalize(step * from);
                    to = glm::normalize(delta * from);
                }
                if (atStart) return FromQuat(from);
                if (atEnd) return FromQuat(to);
                return FromQuat(glm::normalize(glm::slerp(from, to, e)));
            }
            if (k == 0 && atStart) return s.start;
            if (k == 0 && atEnd) return s.end;
            return s.start + s.change * (k + e);
        case Shape::Punch:
            if (atStart || atEnd) return s.start;
            return s.start + glm::vec4(PunchOffset(s, e), 0);
        case Shape::Shake:
            if (atStart || atEnd) return s.start;
            return s.start + glm::vec4(ShakeOffset(s, e), 0);
        case Shape::Jump: {
            if (k == 0 && atStart) return s.start;
            if (k == 0 && atEnd) return s.end;
            glm::vec4 v = s.start + s.change * (k + e);
            if (!atStart && !atEnd)
                v.y += s.power * std::abs(std::sin(kPi * static_cast<float>(s.count) * e));
            return v;
        }
        case Shape::Path: {
            const glm::vec3 offset = glm::vec3(s.change) * k;
            if (atEnd && !s.path.empty()) return glm::vec4(s.path.back() + offset, 0);
            return glm::vec4(PathPoint(s, e) + offset, 0);
        }
        case Shape::Call:
            break;
    }
    return s.start;
}

// The value at local progress t (0..1) of loop `loop`; a Yoyo loop with an odd index runs backwards.
glm::vec4 ValueAt(const Slot& s, int64_t loop, float t) {
    const bool backwards = s.loopType == LoopType::Yoyo && (loop % 2 == 1);
    return ValueAtEased(s, loop, Ease::Evaluate(s.ease, backwards ? 1 - t : t));
}

// Captures the start value and settles everything that depends on it.
void Startup(Slot& s) {
    s.started = true;
    if (s.shape == Shape::Call) return;
    Guarded([&] { s.start = s.get(); });
    if (s.state != SlotState::Live) return;
    float measure = 0;  // the distance a speed-based tween covers in one loop
    switch (s.shape) {
        case Shape::Value:
            if (s.kind == ValueKind::Quat) {
                const glm::quat from = glm::normalize(AsQuat(s.start));
                const glm::quat given = glm::normalize(AsQuat(s.end));
                s.start = FromQuat(from);
                s.end = FromQuat(s.relative ? glm::normalize(from * given) : given);
                measure = AngleDegrees(from, AsQuat(s.end));
            } else {
                if (s.relative) s.end += s.start;
                s.change = s.end - s.start;
                measure = glm::length(s.change);
            }
            break;
        case Shape::Jump:
            if (s.relative) s.end += s.start;
            s.change = s.end - s.start;
            measure = glm::length(glm::vec3(s.change));
            break;
        case Shape::Path: {
            const glm::vec3 origin(s.start);
            if (s.relative)
                for (glm::vec3& p : s.path) p += origin;
            s.path.insert(s.path.begin(), origin);  // capacity reserved at creation
            s.pathDistance.assign(s.path.size(), 0.0f);
            for (size_t i = 1; i < s.path.size(); ++i)
                s.pathDistance[i] = s.pathDistance[i - 1] + glm::distance(s.path[i - 1], s.path[i]);
            s.pathLength = s.pathDistance.back();
            s.change = glm::vec4(s.path.back() - origin, 0);
            measure = s.pathLength;
            break;
        }
        case Shape::Punch:
        case Shape::Shake:
        case Shape::Call:
            break;
    }
    if (s.speedBased && s.shape != Shape::Punch && s.shape != Shape::Shake) {
        s.duration = s.duration > 0 ? measure / s.duration : 0;
    }
}

void KillNow(Slot& s, bool runOnKill) {
    if (s.state != SlotState::Live) return;
    table().MarkDead(s);
    if (runOnKill && s.onKill) Guarded([&] { s.onKill(); });
}

// Applies the value at the tween's position; finishes the tween when the position is at its end.
// Every user call can kill the tween (or its target), so liveness is checked after each one.
void Apply(uint32_t index) {
    Table& t = table();
    Slot& s = t.At(index);
    const uint32_t gen = s.generation;
    const bool finite = s.loops >= 0;
    const double total = finite ? static_cast<double>(s.duration) * s.loops : 0;
    bool done = false;
    int64_t loop = 0;
    float local = 1;
    if (s.duration <= 0) {
        done = true;
        loop = std::max(s.loops, 1) - 1;
    } else if (finite && s.position >= total - kTimeEpsilon) {
        done = true;
        s.position = total;
        loop = s.loops - 1;
    } else {
        const double loops = std::floor(s.position / s.duration);
        loop = static_cast<int64_t>(loops);
        local = static_cast<float>((s.position - loops * s.duration) / s.duration);
    }
    if (done) s.completing = true;
    if (s.shape != Shape::Call) {
        const glm::vec4 v = ValueAt(s, loop, local);
        Guarded([&] { s.set(v); });
        if (!t.Alive(index, gen)) return;
        if (s.onUpdate) Guarded([&] { s.onUpdate(); });
        if (!t.Alive(index, gen)) return;
    }
    if (!done) return;
    if (s.onComplete) Guarded([&] { s.onComplete(); });
    if (!t.Alive(index, gen)) return;
    KillNow(s, true);
}

void CompleteSlot(uint32_t index) {
    Table& t = table();
    Slot& s = t.At(index);
    if (s.loops < 0 || s.completing) return;
    if (TargetGone(s)) {
        KillNow(s, false);
        return;
    }
    const uint32_t gen = s.generation;
    if (!s.started) {
        Startup(s);
        if (!t.Alive(index, gen)) return;
    }
    s.position = static_cast<double>(s.duration) * s.loops;
    Apply(index);
}

void KillSlot(uint32_t index, bool complete) {
    Slot& s = table().At(index);
    if (s.state != SlotState::Live) return;
    if (complete && s.loops >= 0 && !s.completing) {
        CompleteSlot(index);
        return;
    }
    // A tween whose target is gone is dropped silently: OnKill may touch the target too.
    KillNow(s, !TargetGone(s));
}

template <class Match>
int KillMatching(Match match, bool complete) {
    Table& t = table();
    int killed = 0;
    ++t.depth();
    // Only tweens alive now: ones created by the callbacks below are not this call's business.
    const size_t n = t.active().size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = t.active()[i];
        Slot& s = t.At(index);
        if (s.state != SlotState::Live || !match(s)) continue;
        KillSlot(index, complete);
        ++killed;
    }
    --t.depth();
    t.Compact();
    return killed;
}

template <class Match>
bool AnyMatching(Match match) {
    Table& t = table();
    for (uint32_t index : t.active()) {
        const Slot& s = t.At(index);
        if (s.state == SlotState::Live && match(s)) return true;
    }
    return false;
}

uint32_t NewSlot(Shape shape, ValueKind kind, PackedGetter getter, PackedSetter setter, float duration) {
    Table& t = table();
    const uint32_t index = t.Acquire();
    Slot& s = t.At(index);
    s.state = SlotState::Live;
    s.shape = shape;
    s.kind = kind;
    s.duration = SanitiseSeconds(duration, "duration");
    s.get = std::move(getter);
    s.set = std::move(setter);
    ++t.live();
    return index;
}

}  // namespace

// ---- handles

Tween Tweens::HandleOf(uint32_t index) {
    return Tween(index + 1, table().At(index).generation);
}

namespace {
// Runs `f` on the handle's slot when the handle is live.
template <class F>
void WithSlot(Tween t, F&& f) {
    if (Slot* s = table().Find(t)) f(*s);
}
}  // namespace

Tween Tween::SetEase(Ease ease) const {
    WithSlot(*this, [&](Slot& s) { s.ease = ease; });
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    WithSlot(*this, [&](Slot& s) {
        if (!s.started) s.delay = SanitiseSeconds(seconds, "delay");
    });
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    WithSlot(*this, [&](Slot& s) {
        s.loops = count < 0 ? -1 : std::max(count, 1);
        s.loopType = type;
    });
    return *this;
}

Tween Tween::SetSpeedBased(bool on) const {
    WithSlot(*this, [&](Slot& s) {
        if (!s.started) s.speedBased = on;
    });
    return *this;
}

Tween Tween::SetRelative(bool on) const {
    WithSlot(*this, [&](Slot& s) {
        if (!s.started) s.relative = on;
    });
    return *this;
}

Tween Tween::SetTarget(ObjectId target) const {
    return SetTarget(target, ObjectId{});
}

Tween Tween::SetTarget(const Object* target) const {
    return SetTarget(target ? target->Id() : ObjectId{});
}

Tween Tween::SetTarget(ObjectId target, ObjectId owner) const {
    WithSlot(*this, [&](Slot& s) {
        s.target = target;
        s.owner = owner;
    });
    return *this;
}

Tween Tween::SetTarget(TweenKey key) const {
    WithSlot(*this, [&](Slot& s) { s.key = key; });
    return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
    WithSlot(*this, [&](Slot& s) { s.unscaled = unscaled; });
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
    WithSlot(*this, [&](Slot& s) { s.onUpdate = std::move(fn); });
    return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
    WithSlot(*this, [&](Slot& s) { s.onComplete = std::move(fn); });
    return *this;
}

Tween Tween::OnKill(std::function<void()> fn) const {
    WithSlot(*this, [&](Slot& s) { s.onKill = std::move(fn); });
    return *this;
}

void Tween::Kill(bool complete) const {
    if (!table().Find(*this)) return;
    KillSlot(id_ - 1, complete);
    table().Compact();
}

void Tween::Complete() const {
    if (!table().Find(*this)) return;
    CompleteSlot(id_ - 1);
    table().Compact();
}

bool Tween::IsActive() const {
    return table().Find(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const Slot* s = table().Find(*this);
    return s && !s->paused;
}

void Tween::Pause() const {
    WithSlot(*this, [](Slot& s) { s.paused = true; });
}

void Tween::Play() const {
    WithSlot(*this, [](Slot& s) { s.paused = false; });
}

float Tween::Elapsed(bool includeLoops) const {
    const Slot* s = table().Find(*this);
    if (!s) return 0;
    if (includeLoops || s->duration <= 0) return static_cast<float>(s->position);
    return static_cast<float>(std::fmod(s->position, static_cast<double>(s->duration)));
}

float Tween::Duration() const {
    const Slot* s = table().Find(*this);
    return s ? s->duration : 0;
}

// ---- creation

Tween Tweens::CreateValue(ValueKind kind, PackedGetter getter, PackedSetter setter, glm::vec4 endValue,
                          float duration) {
    const uint32_t index = NewSlot(Shape::Value, kind, std::move(getter), std::move(setter), duration);
    table().At(index).end = endValue;
    return HandleOf(index);
}

Tween Tweens::CreatePunch(PackedGetter getter, PackedSetter setter, glm::vec3 punch, float duration,
                          int vibrato, float elasticity) {
    const uint32_t index =
        NewSlot(Shape::Punch, ValueKind::Vec3, std::move(getter), std::move(setter), duration);
    Slot& s = table().At(index);
    s.amount = punch;
    s.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    s.count = SegmentCount(vibrato, s.duration);
    return HandleOf(index);
}

Tween Tweens::CreateShake(PackedGetter getter, PackedSetter setter, glm::vec3 strength, float duration,
                          int vibrato, bool fadeOut) {
    const uint32_t index =
        NewSlot(Shape::Shake, ValueKind::Vec3, std::move(getter), std::move(setter), duration);
    Slot& s = table().At(index);
    s.amount = strength;
    s.fadeOut = fadeOut;
    s.count = SegmentCount(vibrato, s.duration);
    uint64_t& counter = ShakeCounter();
    s.seed = Mix(counter++);
    return HandleOf(index);
}

Tween Tweens::CreateJump(PackedGetter getter, PackedSetter setter, glm::vec3 endValue, float jumpPower,
                         int numJumps, float duration) {
    const uint32_t index =
        NewSlot(Shape::Jump, ValueKind::Vec3, std::move(getter), std::move(setter), duration);
    Slot& s = table().At(index);
    s.end = glm::vec4(endValue, 0);
    s.power = std::isfinite(jumpPower) ? jumpPower : 0.0f;
    s.count = std::max(numJumps, 1);
    return HandleOf(index);
}

Tween Tweens::CreatePath(PackedGetter getter, PackedSetter setter, std::vector<glm::vec3> points,
                         float duration, int resolution) {
    const uint32_t index =
        NewSlot(Shape::Path, ValueKind::Vec3, std::move(getter), std::move(setter), duration);
    Slot& s = table().At(index);
    if (points.empty()) std::fprintf(stderr, "tween: a path with no points stays where it starts\n");
    s.path.assign(points.begin(), points.end());
    // The start point joins the path when the tween starts, inside Update: make room now.
    s.path.reserve(points.size() + 1);
    s.pathDistance.reserve(points.size() + 1);
    s.resolution = std::max(resolution, 1);
    return HandleOf(index);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
    const uint32_t index = NewSlot(Shape::Call, ValueKind::Float, nullptr, nullptr, seconds);
    table().At(index).onComplete = std::move(fn);
    return HandleOf(index);
}

// ---- the frame

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    Table& t = table();
    t.Compact();
    ++t.depth();
    // Tweens created by callbacks during this pass land past `n` and wait for the next frame.
    const size_t n = t.active().size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = t.active()[i];
        Slot& s = t.At(index);
        if (s.state != SlotState::Live) continue;
        if (TargetGone(s)) {
            KillNow(s, false);
            continue;
        }
        if (s.paused) continue;
        double dt = s.unscaled ? unscaledDeltaTime : deltaTime;
        if (!(dt > 0)) continue;
        if (!s.started) {
            s.delayElapsed += dt;
            if (s.delayElapsed < s.delay - kTimeEpsilon) continue;
            dt = std::max(0.0, s.delayElapsed - s.delay);  // the part of this frame after the delay counts
            const uint32_t gen = s.generation;
            Startup(s);
            if (!t.Alive(index, gen)) continue;
        }
        s.position += dt;
        Apply(index);
    }
    --t.depth();
    t.Compact();
}

void Tweens::Update() {
    Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

// ---- targets and the table

int Tweens::Kill(ObjectId target, bool complete) {
    if (!target) return 0;
    return KillMatching([&](const Slot& s) { return s.target == target || s.owner == target; }, complete);
}

int Tweens::Kill(const Object* target, bool complete) {
    return target ? Kill(target->Id(), complete) : 0;
}

int Tweens::Kill(TweenKey key, bool complete) {
    if (!key) return 0;
    return KillMatching([&](const Slot& s) { return s.key == key; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillMatching([](const Slot&) { return true; }, complete);
}

bool Tweens::IsTweening(ObjectId target) {
    if (!target) return false;
    return AnyMatching([&](const Slot& s) { return s.target == target || s.owner == target; });
}

bool Tweens::IsTweening(const Object* target) {
    return target && IsTweening(target->Id());
}

bool Tweens::IsTweening(TweenKey key) {
    if (!key) return false;
    return AnyMatching([&](const Slot& s) { return s.key == key; });
}

size_t Tweens::ActiveCount() {
    return table().live();
}

size_t Tweens::Capacity() {
    return table().capacity();
}

void Tweens::SetShakeSeed(uint64_t seed) {
    ShakeCounter() = seed;
}

void Tweens::Reset() {
    table().Clear();
    ShakeCounter() = kDefaultShakeSeed;
}

}  // namespace engine

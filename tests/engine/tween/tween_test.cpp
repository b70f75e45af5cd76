// Value tweens: end values per type, timing (delay, loops, speed), handles, targets, callbacks, time.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/ref/ref.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"

namespace engine {
namespace {

// Drives the tween table with hand-made time steps and checks what the getters, setters and
// callbacks see. Tests create tweens through Tweens::To or the fixture's Linear helper, chain
// settings on the returned handle, then advance with Step or Tweens::Update and compare values.
// Probe stands in for an engine object, giving the target and destruction tests an Id to file
// tweens under. Tweens and Time are global state, so the fixture resets both around each test. The
// setters capture locals or the fixture by reference, so a tween must finish or be dropped before
// those go out of scope.
struct Probe : Object {
    float x = 0;
    int hits = 0;  // setter calls
};

class TweenTest : public testing::Test {
protected:
    void SetUp() override {
        Tweens::Reset();
        Time::Reset();
    }
    // The setters made by Linear hold this, so their tweens have to go before the fixture does.
    void TearDown() override {
        Tweens::Reset();
        Time::Reset();
    }

    // Calls Update once per frame rather than once with the sum, since callbacks and the
    // first-frame rules depend on the number of updates.
    static void Step(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
    }

    // A float tween of `value` with a linear ease, the usual fixture of the timing tests.
    Tween Linear(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    float value = 0;
};

// Takes 13 steps of 0.1 s for a 1 s tween. The spare steps absorb rounding in the summed time and
// make sure the tween is done before v and end, captured by reference, go away.
template <class T>
T RunToEnd(T start, T end) {
    T v = start;
    Tweens::To([&] { return v; }, [&](T x) { v = x; }, end, 1.0f);
    for (int i = 0; i < 13; ++i) Tweens::Update(0.1f, 0.1f);
    return v;
}

TEST_F(TweenTest, EveryValueTypeEndsExactlyOnItsEndValue) {
    EXPECT_EQ(RunToEnd(0.1f, 0.7f), 0.7f);
    EXPECT_EQ(RunToEnd(-3, 17), 17);
    EXPECT_EQ(RunToEnd(glm::vec2(1, 2), glm::vec2(-4, 0.3f)), glm::vec2(-4, 0.3f));
    EXPECT_EQ(RunToEnd(glm::vec3(1, 2, 3), glm::vec3(0.1f, 0.2f, 0.3f)), glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(RunToEnd(glm::vec4(1, 1, 1, 1), glm::vec4(1, 1, 1, 0)), glm::vec4(1, 1, 1, 0));
    const glm::quat q = glm::angleAxis(glm::radians(70.0f), glm::normalize(glm::vec3(1, 2, 0)));
    const glm::quat r = RunToEnd(glm::quat(1, 0, 0, 0), q);
    // q and -q are the same rotation, so the absolute dot product is compared with 1 instead of
    // the components.
    EXPECT_NEAR(std::abs(glm::dot(r, q)), 1.0f, 1e-6f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndIntsRound) {
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
    int n = 0;
    Tweens::To([&] { return n; }, [&](int v) { n = v; }, 10, 1.0f).SetEase(Ease::Linear);
    Step(3);  // t = 0.3
    // OutQuad at 0.3 is 1 - 0.7 * 0.7 = 0.51, where a linear default would give 0.3.
    EXPECT_NEAR(value, 1 - 0.7f * 0.7f, 1e-5f);
    EXPECT_EQ(n, 3);
    Tweens::Update(0.05f, 0.05f);  // t = 0.35: 3.5 rounds to 4
    EXPECT_EQ(n, 4);
}

TEST_F(TweenTest, QuaternionTakesTheShortWay) {
    // -10 to +10 degrees about y: the short way passes through no rotation, the long way through 180.
    glm::quat q = glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0));
    const glm::quat to = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    Tweens::To([&] { return q; }, [&](glm::quat v) { q = v; }, to, 1.0f).SetEase(Ease::Linear);
    Step(5);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 0.0f, 0.01f);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
    int sets = 0;
    Tweens::To([this] { return value; },
               [&](float v) {
                   value = v;
                   ++sets;
               },
               10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    Step(4);  // 0.4 s: still waiting
    EXPECT_EQ(sets, 0);
    value = 5;                   // moved by something else during the delay
    Tweens::Update(0.3f, 0.3f);  // the delay ends 0.1 s into this frame; 0.2 s of it count
    // Starting from 5 this gives 6. Had the start been read at creation, when value was 0, it
    // would be 2.
    EXPECT_NEAR(value, 5 + 5 * 0.2f, 1e-5f);
    Step(9);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, RelativeEndIsAddedToTheStart) {
    value = 5;
    // The end is an offset here: 5 + 3 = 8.
    Linear(3, 1).SetRelative();
    Step(11);
    EXPECT_EQ(value, 8.0f);

    glm::quat q = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    Tweens::To([&] { return q; }, [&](glm::quat v) { q = v; },
               glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0)), 1.0f)
        .SetRelative();
    Step(11);
    // For rotations, relative means composed with the start: 30 and 60 degrees about the same axis
    // make 90.
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 90.0f, 1e-3f);
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        LoopType type;
        int loops;
        float at1_25;  // value 1.25 s in
        float end;
    };
    // At 1.25 s each case is a quarter into its second loop. Restart begins again at 0.25, Yoyo
    // comes back to 1 - 0.25, and Incremental adds to the finished loop, 1 + 0.25. Yoyo ends at
    // the start after an even number of loops and at the end value after an odd one.
    const Case cases[] = {
        {LoopType::Restart, 2, 0.25f, 1},
        {LoopType::Yoyo, 2, 0.75f, 0},  // second loop runs back
        {LoopType::Yoyo, 3, 0.75f, 1},
        {LoopType::Yoyo, 6, 0.75f, 0},  // six legs: out, back, out, back, out, back
        {LoopType::Incremental, 2, 1.25f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " loops " << c.loops);
        // Drops anything left by the previous case, which would otherwise write to the same value
        // and to a done flag that no longer exists.
        Tweens::Reset();
        value = 0;
        bool done = false;
        Linear(1, 1).SetLoops(c.loops, c.type).OnComplete([&] { done = true; });
        Tweens::Update(1.25f, 1.25f);
        EXPECT_NEAR(value, c.at1_25, 1e-5f);
        Step(10 * c.loops);
        EXPECT_TRUE(done);
        EXPECT_EQ(value, c.end);
    }
}

TEST_F(TweenTest, YoyoRunsTheEaseBackwards) {
    // Backwards in time: the return leg retraces the out leg, so OutQuad at 0.3 of the way back
    // matches OutQuad at 0.7 forward.
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
        .SetLoops(2, LoopType::Yoyo);
    Tweens::Update(1.3f, 1.3f);
    // 1.3 s is 0.3 into the way back, so the expected value is 1 - 0.3 * 0.3 = 0.91. Easing the
    // return leg afresh would give 1 - 0.51 = 0.49.
    EXPECT_NEAR(value, Ease::Evaluate(Ease::OutQuad, 0.7f), 1e-5f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilledAndCannotComplete) {
    bool completed = false, killed = false;
    Tween t = Linear(1, 1).SetLoops(-1, LoopType::Restart).OnComplete([&] { completed = true; }).OnKill([&] {
        killed = true;
    });
    Step(1000);
    Tweens::Update(0.25f, 0.25f);
    EXPECT_TRUE(t.IsActive());
    // The tolerance is wider than elsewhere because a thousand float steps have been added up.
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    // Elapsed counts the finished loops by default, and with false only the time inside the
    // current one.
    EXPECT_NEAR(t.Elapsed(), 100.25f, 1e-3f);
    EXPECT_NEAR(t.Elapsed(false), 0.25f, 1e-3f);
    // An endless tween has no final value, so Complete leaves it running.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    t.Kill(true);  // no end to jump to: a plain kill
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
}

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
    // With SetSpeedBased the duration argument is read as units per second.
    Tween t = Linear(10, 5).SetSpeedBased();  // 10 units at 5 per second
    // The real duration depends on the distance from the start value, so it is checked only after
    // an update has read that value.
    Step(1);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    Step(19);
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(t.IsActive());

    glm::vec3 p(0);
    Tween v =
        Tweens::To([&] { return p; }, [&](glm::vec3 x) { p = x; }, glm::vec3(3, 4, 0), 2.5f).SetSpeedBased();
    Step(1);
    // Vectors use their length as the distance: (3, 4, 0) is 5 units, at 2.5 per second.
    EXPECT_FLOAT_EQ(v.Duration(), 2.0f);

    glm::quat q(1, 0, 0, 0);
    Tween r = Tweens::To([&] { return q; }, [&](glm::quat x) { q = x; },
                         glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)), 45.0f)
                  .SetSpeedBased();
    Step(1);
    // Rotations measure distance in degrees: 90 at 45 per second.
    EXPECT_NEAR(r.Duration(), 2.0f, 1e-4f);
}

TEST_F(TweenTest, ZeroAndBadDurationsFinishOnTheFirstUpdate) {
    Linear(4, 0);
    Step(1);
    EXPECT_EQ(value, 4.0f);
    // A negative duration and a NaN delay both act as zero, so one update is enough to finish.
    Tween t = Linear(7, -1).SetDelay(std::nanf(""));
    Step(1);
    EXPECT_EQ(value, 7.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksRunUpdateThenCompleteThenKill) {
    std::vector<std::string> log;
    Linear(1, 0.3f)
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    Step(5);
    // Three steps of 0.1 s fill the 0.3 s. The last one still reports an update before complete
    // and kill, and the two extra steps add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "update", "complete", "kill"}));

    log.clear();
    Tween t =
        Linear(1, 1).OnComplete([&] { log.push_back("complete"); }).OnKill([&] { log.push_back("kill"); });
    t.Kill();
    // A plain Kill skips completion, so only the kill callback runs.
    EXPECT_EQ(log, (std::vector<std::string>{"kill"}));
}

TEST_F(TweenTest, CompleteJumpsToTheEndEvenDuringTheDelay) {
    value = 2;
    std::vector<std::string> log;
    Tween t =
        Linear(3, 1).SetDelay(5).SetRelative().OnUpdate([&] { log.push_back("update"); }).OnComplete([&] {
            log.push_back("complete");
        });
    // Still inside the 5 s delay, so the start value has not been read yet.
    Step(1);
    t.Complete();
    EXPECT_EQ(value, 5.0f);  // the start was taken at Complete
    EXPECT_EQ(log, (std::vector<std::string>{"update", "complete"}));
    EXPECT_FALSE(t.IsActive());

    Tween k = Linear(9, 1);
    // Kill with true finishes the tween first, so value lands on 9 instead of staying at 5.
    k.Kill(true);
    EXPECT_EQ(value, 9.0f);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = Linear(1, 1);
    Step(2);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Step(5);
    // Five frames passed while paused and none of them counted: value is still at the 0.2 reached
    // before.
    EXPECT_NEAR(value, 0.2f, 1e-5f);
    t.Play();
    Step(1);
    EXPECT_NEAR(value, 0.3f, 1e-5f);
}

TEST_F(TweenTest, StaleHandleNeverTouchesTheTweenThatReusesItsSlot) {
    Tween a = Linear(1, 0.1f);
    Step(1);
    ASSERT_FALSE(a.IsActive());
    Tween b = Linear(5, 1);
    EXPECT_EQ(a.id(), b.id());  // same slot, so the generation is what tells them apart
    a.Kill();
    a.Pause();
    // Settings on a stale handle must be ignored. If they reached b, its completion below would
    // run FAIL.
    a.SetEase(Ease::InExpo).OnComplete([] { FAIL(); });
    EXPECT_TRUE(b.IsPlaying());
    Step(10);
    EXPECT_EQ(value, 5.0f);
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, KillByTargetKeyAndOwner) {
    Probe a, b, owner;
    float other = 0;
    Linear(1, 1).SetTarget(&a);
    // A target can be given as a pointer or as its id. Both forms file the tween under the same
    // object, which is why the Kill below counts two.
    Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetTarget(a.Id());
    Tween onB = Linear(1, 1).SetTarget(&b);
    // The second id is an owner: the tween can be found through either of them.
    Tween owned = Linear(1, 1).SetTarget(b.Id(), owner.Id());
    // The key is made from an address, for targets that are not engine objects.
    Tween keyed = Linear(1, 1).SetTarget(TweenKey::Of(&other));

    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Kill(&a), 2);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_TRUE(onB.IsActive());

    EXPECT_EQ(Tweens::Kill(&owner), 1);  // filed under its owner too
    EXPECT_FALSE(owned.IsActive());
    EXPECT_TRUE(onB.IsActive());

    EXPECT_TRUE(Tweens::IsTweening(TweenKey::Of(&other)));
    EXPECT_EQ(Tweens::Kill(TweenKey::Of(&other)), 1);
    EXPECT_FALSE(keyed.IsActive());
    EXPECT_EQ(Tweens::Kill(ObjectId{}), 0);  // no target kills nothing
    // Five were made and 2 + 1 + 1 killed, so only onB remains. Nothing is stepped in this test,
    // so the shared value does not matter.
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

TEST_F(TweenTest, KillByTargetWithCompleteRunsToTheEnd) {
    Probe a;
    bool completed = false;
    Linear(6, 1).SetTarget(&a).OnComplete([&] { completed = true; });
    Step(2);
    EXPECT_EQ(Tweens::Kill(&a, true), 1);
    // Two steps had brought value to 1.2. Killing with completion takes it the rest of the way to
    // 6.
    EXPECT_EQ(value, 6.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweensWithoutTouchingIt) {
    auto probe = std::make_unique<Probe>();
    Probe* raw = probe.get();
    int calls = 0;
    Tween t = Tweens::To([raw] { return raw->x; },
                         [raw](float v) {
                             raw->x = v;
                             ++raw->hits;
                         },
                         1.0f, 1.0f)
                  .SetTarget(raw)
                  .OnUpdate([&] { ++calls; })
                  .OnComplete([&] { ++calls; })
                  .OnKill([&] { ++calls; });
    Step(2);
    EXPECT_EQ(raw->hits, 2);
    // Clears the updates counted so far, so that a callback after the target's death shows up as
    // non-zero.
    calls = 0;
    // The id is copied while the probe is alive, because the lookup below has to work without the
    // object.
    const ObjectId gone = probe->Id();
    probe.reset();
    Step(1);
    EXPECT_FALSE(t.IsActive());
    // Not even OnKill runs when the target is gone, since callbacks may well capture it.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Tweens::IsTweening(gone));

    // Completing or killing with completion after the target went must not call the setter either.
    auto second = std::make_unique<Probe>();
    Probe* raw2 = second.get();
    Tween c =
        Tweens::To([raw2] { return raw2->x; }, [raw2](float v) { raw2->x = v; }, 1.0f, 1.0f).SetTarget(raw2);
    // Destroyed before the first update, so the start value was never read, and Complete must not
    // call the getter to fetch it.
    second.reset();
    c.Complete();
    EXPECT_FALSE(c.IsActive());
}

TEST_F(TweenTest, KillingAndCreatingFromCallbacksIsSafe) {
    Probe target;
    float a = 0, c = 0;
    Tween created;
    std::vector<std::string> log;
    // A: kills itself and every tween on the target from its first update, and starts a new one.
    Tween self;
    self =
        Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f)
            .SetTarget(&target)
            .OnUpdate([&] {
                log.push_back("a");
                self.Kill();
                Tweens::Kill(&target);
                created =
                    Tweens::To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
            })
            .OnKill([&] { log.push_back("a killed"); });
    Tween b = Linear(1, 1).SetTarget(&target).OnUpdate([&] { log.push_back("b"); }).OnKill([&] {
        log.push_back("b killed");
    });
    Step(1);
    // Each kill callback runs inside the Kill call, so a's comes first and b's follows from the
    // Kill by target. There is no plain "b" entry: b was killed before its turn in the same pass.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a killed", "b killed"}));
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(created.IsActive());
    EXPECT_EQ(c, 0.0f);  // made during the pass: it first moves next frame
    Step(1);
    EXPECT_NEAR(c, 0.1f, 1e-5f);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

TEST_F(TweenTest, CompleteCallbackCanStartTheNextTween) {
    // Chains like "scale up, then after a delay scale down" start the next tween from OnComplete.
    float v2 = 0;
    Linear(1, 0.2f).OnComplete([&] {
        Tweens::To([&] { return v2; }, [&](float v) { v2 = v; }, 1.0f, 0.2f)
            .SetEase(Ease::Linear)
            .OnComplete([&] { value = -1; });
    });
    // The second step completes the first tween, whose callback creates the next one during the
    // pass. That one starts moving a step later and needs the next two steps for its 0.2 s.
    Step(2);
    EXPECT_EQ(value, 1.0f);
    Step(2);
    EXPECT_EQ(v2, 1.0f);
    EXPECT_EQ(value, -1.0f);
}

TEST_F(TweenTest, TimeScaleZeroFreezesAllButUnscaledTweens) {
    float real = 0;
    Linear(1, 1);
    // SetUpdate(true) puts this tween on unscaled time. The other tween and the delayed call
    // follow the time scale.
    Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    bool called = false;
    Tweens::DelayedCall(0.1f, [&] { called = true; });
    Time::SetTimeScale(0);
    for (int i = 0; i < 5; ++i) {
        // BeginFrame has to come first: Update without arguments takes its time steps from Time.
        Time::BeginFrame(0.1f);
        Tweens::Update();
    }
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(called);
    // Five real frames of 0.1 s still count for the unscaled tween.
    EXPECT_NEAR(real, 0.5f, 1e-5f);
    Time::SetTimeScale(1);
    Time::BeginFrame(0.1f);
    Tweens::Update();
    EXPECT_NEAR(value, 0.1f, 1e-5f);
    EXPECT_TRUE(called);
}

TEST_F(TweenTest, DelayedCallFiresOnceAfterItsTime) {
    int calls = 0;
    Tween t = Tweens::DelayedCall(0.35f, [&] { ++calls; });
    // 0.3 s is short of 0.35. The call comes in the fourth step, and the two after it show that it
    // does not repeat.
    Step(3);
    EXPECT_EQ(calls, 0);
    Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.IsActive());
    // Killed before its time, so the 2 s that follow must not trigger it.
    Tweens::DelayedCall(1, [&] { ++calls; }).Kill();
    Step(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TableGrowsPastItsInitialCapacity) {
    // Sized up front and not resized later, because each tween keeps a reference to its element.
    std::vector<float> values(Tweens::kInitialCapacity + 10, 0.0f);
    std::vector<Tween> handles;
    for (float& v : values)
        handles.push_back(Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.2f));
    // Going ten past the initial capacity doubles the table once.
    EXPECT_EQ(Tweens::Capacity(), 2 * Tweens::kInitialCapacity);
    EXPECT_EQ(Tweens::ActiveCount(), values.size());
    // A handle made before the growth must still find its tween afterwards.
    EXPECT_TRUE(handles.front().IsActive());
    Step(2);
    for (float v : values) ASSERT_EQ(v, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine

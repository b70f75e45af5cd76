// The reward wheel, played as a tester plays it: the start screen's wheel button, the spin for an
// ad, the wheel left to come to rest. The frame hook reads the wheel's bodies, so each case can
// say which segment stood under the pointer's tip when it paid.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/debug/log.h"
#include "engine/services/rewarded_ads.h"
#include "engine/ui/text.h"
#include "game/core/core.h"
#include "game/core/game_data.h"
#include "game/core/tuning.h"
#include "game/meta/daily_reward_system.h"
#include "scenario_fixture.h"
#include "scene/ui/wheel_screen.h"

namespace {

using namespace scenario_fixture;
using Halvex::SCRIPTS::MAIN::SpinWheel::DailyRewardSystem;
using Halvex::SCRIPTS::MAIN::SpinWheel::kSegmentCount;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr const char* kDefaultSegments =
    "0:750*0:1000*1:皮:2*2:足迹:1*3:过*0:10000*3:过*0:500*0:250*0:100*0:150*0:500*0:1000*0:350*";

// A returning player (the wheel button shows from the second level on) opens the wheel and spins,
// before the start screen's offer (a second in) would cover the wheel's button.
json SpinScenario(int seed, double spinAt = 2.0) {
    return json{{"seed", seed},
                {"firstLoad", false},
                {"store", {{"LastLevel", 3}, {"Money", 100}}},
                {"script", json::array({{{"at", 0.5}, {"press", "buttonSpinner"}},
                                        {{"at", spinAt}, {"press", "StartButton"}}})},
                {"until", {{"seconds", 22}}}};
}

// What the wheel looked like when it paid, read frame by frame.
struct Payout {
    bool paid = false;
    int paidFrames = 0;          // frames in which money rose
    int segmentUnderTip = -1;    // from the bodies' poses in the frame it paid
    float wheelSpeedAtPay = -1;  // exactly 0 when the rest was seen
    bool checkWasSet = false;    // the stopping drag was on
    std::string backText;
    double paidAt = 0;
};

// The segment whose wedge holds the pointer's tip, from the wheel's and the pointer's angles.
int SegmentUnderTip(float wheelAngle, float pointerAngle) {
    using G = dd::WheelGeometry;
    const glm::vec2 tip{G::kPointerLength * std::sin(pointerAngle),
                        G::kHingeHeight - G::kPointerLength * std::cos(pointerAngle)};
    // The tip's direction in the wheel's own frame, clockwise from the top, in segments.
    const float a = std::atan2(tip.y, tip.x) - wheelAngle;
    float clockwiseFromTop = (kPi / 2 - a) / (2 * kPi) * kSegmentCount + 0.5f;
    clockwiseFromTop = std::fmod(std::fmod(clockwiseFromTop, kSegmentCount) + kSegmentCount, kSegmentCount);
    return static_cast<int>(clockwiseFromTop) % kSegmentCount;
}

json RunWheel(const json& scenario, Payout& out,
              const std::function<void(const dd::ScenarioFrame&)>& poke = {}) {
    auto parsed = dd::ParseScenario(scenario.dump());
    EXPECT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
    if (!std::holds_alternative<dd::Scenario>(parsed)) return json::object();
    int lastMoney = -1;
    auto hook = [&](dd::GameApp&, const dd::ScenarioFrame& f) {
        if (poke) poke(f);
        auto* wheel = DailyRewardSystem::Instance.Get();
        auto* data = Halvex::Core::CORE::Data.Get();
        if (!wheel || !data) return;
        const int money = data->Money();
        if (lastMoney >= 0 && money != lastMoney) {
            ++out.paidFrames;
            if (!out.paid) {
                out.paid = true;
                out.paidAt = f.time;
                out.segmentUnderTip =
                    SegmentUnderTip(wheel->RG_Wheel->rotation(), wheel->tickerRb->rotation());
                out.wheelSpeedAtPay = wheel->RG_Wheel->angularVelocity();
                out.checkWasSet = wheel->isCheck;
            }
        }
        lastMoney = money;
        if (auto* back = wheel->backButton.Get(); back && back->activeSelf()) {
            if (auto* t = back->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                out.backText = t->text();
        }
    };
    return json::parse(dd::RunScenario(std::get<dd::Scenario>(parsed), hook));
}

int Amount(const std::string& entry) {
    return entry.rfind("0:", 0) == 0 ? std::stoi(entry.substr(2)) : 0;
}

TEST(RewardWheel, PaysTheSegmentUnderThePointerOnceItRestsAndOnlyThen) {
    const std::vector<std::string> segments = Halvex::Core::SplitList(kDefaultSegments);
    for (int seed : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Payout p;
        const json r = RunWheel(SpinScenario(seed), p);
        ASSERT_TRUE(p.paid) << "the wheel never came to rest";
        EXPECT_TRUE(p.checkWasSet);
        EXPECT_EQ(p.wheelSpeedAtPay, 0.0f) << "paid while still turning";
        ASSERT_GE(p.segmentUnderTip, 0);
        const std::string& entry = segments[static_cast<size_t>(p.segmentUnderTip)];
        const int amount = Amount(entry);
        EXPECT_EQ(r["money"], 100 + amount) << "segment " << p.segmentUnderTip << " " << entry;
        EXPECT_EQ(r["store"]["Money"], 100 + amount);
        EXPECT_LE(p.paidFrames, 1) << "paid in more than one frame";
        const auto fields = Halvex::SCRIPTS::MAIN::SpinWheel::SplitText(entry, ':');
        EXPECT_EQ(p.backText, "获得 " + fields[1]);
        EXPECT_GT(p.paidAt, 2.0 + 1.1) << "before the stopping drag could be on";
        // One tick per peg that met the pointer: every tick is a sound and a soft haptic.
        const auto sounds = Sounds(r);
        const auto ticks = std::count(sounds.begin(), sounds.end(), "Tick");
        EXPECT_GT(ticks, kSegmentCount) << "the wheel turned more than once";
        const auto haptics = Haptics(r);
        EXPECT_EQ(std::count(haptics.begin(), haptics.end(), "soft"), ticks);
        const auto names = CustomNames(r);
        EXPECT_EQ(std::count(names.begin(), names.end(), "RW_SpinWheel"), 1);
    }
}

TEST(RewardWheel, SameSeedAndFrameTimeSameSpin) {
    auto run = [](int seed) {
        Payout p;
        json r = RunWheel(SpinScenario(seed), p);
        std::vector<double> ticks;
        for (const json& e : Events(r, "sound")) ticks.push_back(e["t"]);
        return std::make_tuple(p.segmentUnderTip, r["money"].get<int>(), ticks);
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(std::get<2>(run(5)), std::get<2>(run(6))) << "the seed sets the stopping time and drag";
}

TEST(RewardWheel, AnAdWithoutAGrantLeavesTheWheelIdle) {
    json s = SpinScenario(1);
    s["ads"] = {{"ready", true}, {"outcomes", {"skipped"}}};
    Payout p;
    const json r = RunWheel(s, p);
    EXPECT_FALSE(p.paid);
    EXPECT_EQ(r["money"], 100);
    EXPECT_TRUE(Sounds(r).empty()) << "the wheel never turned";
    EXPECT_TRUE(CustomNames(r).empty());
    // With no ad ready nothing comes back at all.
    s["ads"] = {{"ready", false}};
    EXPECT_EQ(RunWheel(s, p)["money"], 100);
}

TEST(RewardWheel, AGrantArrivingTwiceSpinsAndPaysOnce) {
    Payout p;
    bool again = false;
    // The ad service reports its result a second time, a moment after the first.
    const json r = RunWheel(SpinScenario(3), p, [&](const dd::ScenarioFrame& f) {
        if (!again && f.time > 2.1) {
            again = true;
            engine::RewardedAds::ReportResult(engine::RewardedOutcome::Finished);
        }
    });
    ASSERT_TRUE(p.paid);
    EXPECT_EQ(p.paidFrames, 1);
    const auto names = CustomNames(r);
    EXPECT_EQ(std::count(names.begin(), names.end(), "RW_SpinWheel"), 1);
}

TEST(RewardWheel, OpenedAgainItSpinsOnlyForANewAd) {
    json s = SpinScenario(2);
    // Leave after the pay-out, come back, wait; then spin again for a second ad.
    Step(s, {{"at", 14.0}, {"press", "backButton"}});
    // The start screen's offer, due while the wheel was up, waited for the start screen: it comes
    // now and is declined once its decline button has grown in (2 s).
    Step(s, {{"at", 16.6}, {"press", "panelBonusNoThanks"}});
    Step(s, {{"at", 17.0}, {"press", "buttonSpinner"}});
    Step(s, {{"at", 26.0}, {"press", "StartButton"}});
    s["until"] = {{"seconds", 42}};
    Payout p;
    std::vector<int> moneyAt;
    const json r = RunWheel(s, p, [&](const dd::ScenarioFrame& f) {
        if (auto* d = Halvex::Core::CORE::Data.Get(); d && (std::abs(f.time - 25.9) < 0.009 || f.last))
            moneyAt.push_back(d->Money());
    });
    ASSERT_EQ(moneyAt.size(), 2u);
    EXPECT_EQ(p.paidFrames, 2) << "one pay-out per ad";
    EXPECT_GT(moneyAt[0], 100);
    EXPECT_TRUE(r["warnings"].empty()) << r["warnings"].dump();
    const auto names = CustomNames(r);
    EXPECT_EQ(std::count(names.begin(), names.end(), "RW_SpinWheel"), 2);
}

// Every segment alike, so any landing pays the case's segment.
std::string AllSegments(const std::string& entry) {
    std::string list;
    for (int i = 0; i < kSegmentCount; ++i) list += entry + "*";
    return list;
}

TEST(RewardWheel, WhatEachKindOfSegmentPays) {
    struct Case {
        std::string entry;
        json store;
        int money;
        std::string key, status, back;
    };
    const std::vector<Case> cases{
        {"0:10000", json::object(), 10100, "", "", "获得 10000"},
        {"3:过", json::object(), 100, "", "", "获得 过"},
        {"1:皮:2", json::object(), 100, "SkinPanelItem_2", "Obtained", "获得 皮"},
        {"1:皮:2", {{"SkinPanelItem_2", "Unlocked"}}, 100, "SkinPanelItem_2", "Obtained", "获得 皮"},
        {"1:皮:2", {{"SkinPanelItem_2", "Selected"}}, 100, "SkinPanelItem_2", "Selected", "获得 皮"},
        {"2:足迹:1", json::object(), 100, "TrailPanelItem_1", "Obtained", "获得 足迹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + " " + c.store.dump());
        json s = SpinScenario(4);
        s["tuning"] = {{"Spinner_Reward_Sort", AllSegments(c.entry)}};
        for (auto& [k, v] : c.store.items()) s["store"][k] = v;
        Payout p;
        const json r = RunWheel(s, p);
        EXPECT_EQ(r["money"], c.money);
        EXPECT_EQ(p.backText, c.back);
        if (!c.key.empty()) {
            EXPECT_EQ(r["store"][c.key], c.status);
        }
    }
}

TEST(RewardWheel, AMalformedSegmentListGivesTheDefaultSegmentsAndOneLogLine) {
    using Halvex::SCRIPTS::MAIN::SpinWheel::WheelSegments;
    const auto defaults = Halvex::Core::SplitList(kDefaultSegments);
    const std::vector<std::string> expected(defaults.begin(), defaults.begin() + kSegmentCount);
    EXPECT_EQ(WheelSegments(defaults), expected) << "the trailing empty piece is not a segment";
    for (const std::string& bad : std::vector<std::string>{
             "0:750*0:1000", "0:abc" + std::string(AllSegments("0:5")), AllSegments("1:皮"),
             AllSegments("2:足迹:x"), AllSegments("1:皮:0"), AllSegments("7"), std::string()}) {
        SCOPED_TRACE(bad);
        engine::Log::Capture capture;
        EXPECT_EQ(WheelSegments(Halvex::Core::SplitList(bad)), expected);
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    const auto custom = Halvex::Core::SplitList(AllSegments("3:过"));
    EXPECT_EQ(WheelSegments(custom).front(), "3:过");
}

}  // namespace

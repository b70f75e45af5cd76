#include "app/levels/careless_player.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/levels/level_rng.h"

namespace dd::levels {

std::vector<CarelessMove> CarelessPlan(uint64_t seed, float seconds, float clamp) {
    LevelRng rng = LevelRng::Stream(seed, 0xCA2E1E55);
    const float reach = std::max(0.5f, clamp - 0.4f);
    std::vector<CarelessMove> plan;
    for (float t = rng.Float(0.2f, 1.0f); t < seconds; t += rng.Float(0.35f, 1.5f)) {
        plan.push_back({t, rng.Float(-reach, reach), rng.Int(6, 24)});
    }
    return plan;
}

std::vector<Waypoint> CarelessPath(const std::vector<CarelessMove>& plan, float runSpeed) {
    const float frame = static_cast<float>(Scenario{}.dt);
    const float lead = static_cast<float>(kCarelessRunFrom - kCarelessRunStartsAt) + kCarelessDragLagFrames * frame;
    std::vector<Waypoint> path;
    path.reserve(plan.size());
    for (const CarelessMove& m : plan)
        path.push_back({(m.at + lead) * runSpeed, m.x, static_cast<float>(m.frames) * frame * runSpeed});
    return path;
}

namespace {

void Press(Scenario& s, double at, std::string_view name) {
    ScenarioStep step;
    step.at = at;
    step.kind = ScenarioStep::Kind::Press;
    step.name = std::string(name);
    s.script.push_back(std::move(step));
}

}  // namespace

Scenario CarelessScenario(uint64_t seed, float seconds, const RunTuning& tuning) {
    Scenario s;
    s.seed = static_cast<int>(seed % 2000000000u) + 1;
    // The first scene of a session: the loading screen covers the start screen's offer.
    s.firstLoad = true;
    s.untilState = "End";
    s.untilSeconds = kCarelessRunFrom + seconds + 60;
    // Play as soon as it can be pressed (a press that cannot land yet only warns).
    for (double at = 1.0; at < kCarelessRunFrom + 3; at += 0.2) Press(s, at, "buttonPlay");
    // At the level's end: no to the revive and to the offer of an item picked up on the way.
    for (double at = kCarelessRunFrom; at < s.untilSeconds; at += 0.5) {
        Press(s, at, "reviveNoThanksButton");
        Press(s, at, "shopOfferNoThanksButton");
    }
    const float pixelsPerUnit = 1.0f / (static_cast<float>(s.dt) * std::max(0.01f, tuning.swipeSensitivity));
    float x = 0;
    for (const CarelessMove& m : CarelessPlan(seed, seconds, tuning.clamp)) {
        ScenarioStep step;
        step.at = kCarelessRunFrom + m.at;
        step.kind = ScenarioStep::Kind::Drag;
        step.dx = std::round((m.x - x) * pixelsPerUnit);
        step.frames = m.frames;
        // Where the whole pixels take it, so the rounding never adds up.
        x += step.dx / pixelsPerUnit;
        s.script.push_back(std::move(step));
    }
    std::stable_sort(s.script.begin(), s.script.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.at < b.at; });
    return s;
}

}  // namespace dd::levels

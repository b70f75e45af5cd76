#include "app/levels/level_career.h"

#include <algorithm>
#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/levels/shipped.h"
#include "app/sim/runner.h"
#include "app/sim/scenario.h"

namespace dd::levels {

namespace {

using json = nlohmann::json;

// The store a scenario's result ends with, as the seeds of the next one.
std::vector<StoreSeed> SeedsOf(const json& store) {
    std::vector<StoreSeed> out;
    if (!store.is_object()) return out;
    for (const auto& [key, v] : store.items()) {
        StoreSeed s;
        s.key = key;
        if (v.is_number_integer()) {
            s.type = StoreSeed::Type::Int;
            s.intValue = v.get<int>();
        } else if (v.is_number()) {
            s.type = StoreSeed::Type::Float;
            s.floatValue = v.get<float>();
        } else if (v.is_string()) {
            s.type = StoreSeed::Type::String;
            s.stringValue = v.get<std::string>();
        } else {
            continue;
        }
        out.push_back(std::move(s));
    }
    return out;
}

int IntIn(const json& store, const std::string& key, int def) {
    if (!store.is_object() || !store.contains(key) || !store[key].is_number_integer()) return def;
    return store[key].get<int>();
}

}  // namespace

CareerReport PlayCareer(int count, const std::function<void(const CareerLevel&)>& progress) {
    CareerReport report;
    const int total = count < 0 ? kShippedLevelCount : std::min(count, kShippedLevelCount);
    json store = json::object();
    int attempt = 0;
    int streak = 0;
    CareerLevel current;
    current.position = 0;
    while (IntIn(store, "LastLevel", 0) < total) {
        const int before = IntIn(store, "LastLevel", 0);
        if (current.tries == 0) current.moneyBefore = IntIn(store, "Money", 0);
        Scenario s;
        s.seed = ++attempt;
        s.firstLoad = false;
        s.autopilot = true;
        s.untilReloads = 1;
        s.untilSeconds = 600;
        s.store = SeedsOf(store);
        const json result = json::parse(RunScenario(s), nullptr, false);
        if (result.is_discarded() || !result.contains("store")) break;
        store = result["store"];
        current.tries += 1;
        current.seconds += result.value("time", 0.0);
        const int after = IntIn(store, "LastLevel", 0);
        if (after > before) {
            current.won = true;
            current.moneyAfter = IntIn(store, "Money", 0);
            for (int i = 0; i < 5; ++i)
                current.buttonLevels[static_cast<size_t>(i)] =
                    IntIn(store, "upgrade" + std::to_string(i) + "_levelbutton", 1);
            if (progress) progress(current);
            report.levels.push_back(current);
            streak = 0;
            current = CareerLevel{};
            current.position = after;
            continue;
        }
        ++streak;
        if (streak > report.longestFailStreak) {
            report.longestFailStreak = streak;
            report.longestFailStreakAt = before;
        }
        if (streak >= kCareerGiveUpAfter) {
            report.gaveUp = true;
            if (progress) progress(current);
            report.levels.push_back(current);
            break;
        }
    }
    return report;
}

int RunCareerValidation(int count, std::ostream& out) {
    const CareerReport report = PlayCareer(count, [&out](const CareerLevel& l) {
        out << fmt::format("{:4} {:5} tries {:2}  money {:6} -> {:6}  upgrades {}/{}/{}/{}/{}  {:6.1f} s\n",
                           l.position + 1, l.won ? "won" : "LOST", l.tries, l.moneyBefore, l.moneyAfter,
                           l.buttonLevels[0], l.buttonLevels[1], l.buttonLevels[2], l.buttonLevels[3],
                           l.buttonLevels[4], l.seconds);
        out.flush();
    });
    out << "career by band of 20 levels (money when the band's last level was won; upgrade button levels "
           "bullet/income/start/fire rate/range; tries per level):\n";
    out << "  levels     money   upgrades         tries avg  max  failed levels\n";
    for (size_t from = 0; from < report.levels.size(); from += 20) {
        const size_t to = std::min(report.levels.size(), from + 20);
        int tries = 0, maxTries = 0, failedLevels = 0;
        for (size_t i = from; i < to; ++i) {
            tries += report.levels[i].tries;
            maxTries = std::max(maxTries, report.levels[i].tries);
            failedLevels += report.levels[i].tries > 1 ? 1 : 0;
        }
        const CareerLevel& last = report.levels[to - 1];
        out << fmt::format(
            "  {:3}-{:<3}  {:7}   {:2}/{:2}/{:2}/{:2}/{:2}   {:9.2f} {:4}  {:3}\n",
            report.levels[from].position + 1, last.position + 1, last.moneyAfter, last.buttonLevels[0],
            last.buttonLevels[1], last.buttonLevels[2], last.buttonLevels[3], last.buttonLevels[4],
            static_cast<double>(tries) / static_cast<double>(to - from), maxTries, failedLevels);
    }
    const bool held = !report.gaveUp && report.longestFailStreak <= kCareerMaxFailsInRow;
    out << fmt::format(
        "career: {} levels won; longest run of fails {} (level {}); {}\n",
        std::count_if(report.levels.begin(), report.levels.end(), [](const CareerLevel& l) { return l.won; }),
        report.longestFailStreak, report.longestFailStreakAt + 1,
        held ? "the economy carries the player" : "a level holds the player back");
    return held ? 0 : 1;
}

}  // namespace dd::levels

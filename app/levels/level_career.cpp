/*
 * Plays the shipped levels in order as one continuous career and reports whether the player gets
 * through. PlayCareer runs one scenario per attempt and feeds the store that each result ends with
 * into the next, so money, upgrades and progress carry over. The stored "LastLevel" drives the
 * loop: a rise means the level was won, no change means a fail and another try.
 * RunCareerValidation prints levels as they finish, then the table, and turns CareerHeld into the
 * exit status.
 */
#include "app/levels/level_career.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/levels/level_generator.h"
#include "app/levels/level_play.h"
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
        // Integers are tested first because is_number() is true for them too, and they would
        // otherwise be seeded as floats.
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
            // Booleans, nulls, arrays and objects have no branch here and are left out of the next
            // attempt's store.
            continue;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Falls back to def when the store is no object, the key is missing or the value is not an
// integer. A fresh career starts from an empty object, so each first read gives its default.
int IntIn(const json& store, const std::string& key, int def) {
    if (!store.is_object() || !store.contains(key) || !store[key].is_number_integer()) return def;
    return store[key].get<int>();
}

// Money and upgrade button levels as the store holds them now.
void TakeWallet(const json& store, CareerLevel& level) {
    level.moneyAfter = IntIn(store, "Money", 0);
    // The keys run from "upgrade0_levelbutton" to "upgrade4_levelbutton"; a button the store does
    // not mention counts as level 1.
    for (size_t i = 0; i < level.buttonLevels.size(); ++i)
        level.buttonLevels[i] = IntIn(store, "upgrade" + std::to_string(i) + "_levelbutton", 1);
}

// The width pads each number so that table rows line up: with width 2, levels 1, 3, 12, 1, 1 print
// as " 1/ 3/12/ 1/ 1".
std::string Upgrades(const std::array<int, 5>& b, int width) {
    return fmt::format("{:>{}}/{:>{}}/{:>{}}/{:>{}}/{:>{}}", b[0], width, b[1], width, b[2], width, b[3],
                       width, b[4], width);
}

// Whose a stop is: the player's upgrades beside those the generator made the lost level for.
std::string StopNote(const CareerLevel& lost) {
    // Looks for the entry with the lost level's play position; without one the note stays empty
    // and nothing is printed for it.
    for (const auto& [asset, want] : IntendedStrengths()) {
        if (want.position != lost.position) continue;
        const std::array<int, 5>& made = want.strength.buttonLevels;
        bool asStrong = true;
        // All five upgrades must reach the intended level. A player with 9/1/1/1/1 counts as
        // weaker than 1/1/2/1/1, since a surplus in one does not make up for a lack in another.
        for (size_t i = 0; i < made.size(); ++i) asStrong = asStrong && lost.buttonLevels[i] >= made[i];
        return fmt::format(
            "level {} ({}): the player held upgrades {}, the level was made for {}: {}", lost.position + 1,
            LevelPath(asset), Upgrades(lost.buttonLevels, 1), Upgrades(made, 1),
            asStrong
                ? "the player was as strong as the level asks, so the loss is the level's or the built-in "
                  "player's, not the economy's"
                : "the player was weaker than the level asks: the economy fell short");
    }
    return {};
}

}  // namespace

CareerReport PlayCareer(const CareerOptions& options,
                        const std::function<void(const CareerLevel&)>& progress) {
    const auto began = std::chrono::steady_clock::now();
    CareerReport report;
    // A negative count takes all shipped levels and a larger one is capped to them. A count of 0
    // skips the loop and gives an empty report.
    const int total = options.count < 0 ? kShippedLevelCount : std::min(options.count, kShippedLevelCount);
    json store = json::object();
    int attempt = 0;
    int streak = 0;
    CareerLevel current;
    auto finishLevel = [&] {
        if (progress) progress(current);
        report.levels.push_back(current);
    };
    while (IntIn(store, "LastLevel", 0) < total) {
        const int before = IntIn(store, "LastLevel", 0);
        // Zero tries marks the first attempt at a level, so a retry keeps the position and the
        // money from before that attempt.
        if (current.tries == 0) {
            current.position = before;
            current.moneyBefore = IntIn(store, "Money", 0);
        }
        Scenario s;
        // The counter runs on across levels and is never reset, so seeds go 1, 2, 3 and no two
        // attempts of a career share one.
        s.seed = ++attempt;
        s.firstLoad = false;
        s.autopilot = true;
        // One attempt is one scene load: it ends at the first reload, with 600 seconds as the
        // limit. If "LastLevel" has not risen by then, the attempt counts as a fail.
        s.untilReloads = 1;
        s.untilSeconds = 600;
        s.store = SeedsOf(store);
        s.resources = options.resources;
        s.tuning = options.tuning;
        // With exceptions turned off, text that does not parse gives a discarded value, which the
        // next check catches.
        const json result = json::parse(RunScenario(s), nullptr, false);
        if (result.is_discarded() || !result.contains("store") || !result["store"].is_object()) {
            // The level being tried is not added to the report here, so its earlier tries are
            // missing from the table.
            report.broken = true;
            break;
        }
        store = result["store"];
        current.tries += 1;
        current.seconds += result.value("time", 0.0);
        // Overwritten on each attempt, so the level ends up with the wallet of its last one, while
        // tries and seconds add up.
        TakeWallet(store, current);
        if (IntIn(store, "LastLevel", 0) > before) {
            current.won = true;
            finishLevel();
            streak = 0;
            current = CareerLevel{};
            continue;
        }
        ++streak;
        // The strict comparison keeps the first level that reached the longest streak when a later
        // one only equals it.
        if (streak > report.longestFailStreak) {
            report.longestFailStreak = streak;
            report.longestFailStreakAt = before;
        }
        // With a limit of 3, the third fail still allows another try and the fourth stops the
        // career. The level then goes into the report with won still false.
        if (streak > kCareerMaxFailsInRow) {
            report.stopped = true;
            finishLevel();
            if (options.compareStopWithModel) report.stopNote = StopNote(current);
            break;
        }
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return report;
}

bool CareerHeld(const CareerReport& report) {
    // An empty list of levels passes all_of, so a career of 0 levels counts as held.
    return !report.stopped && !report.broken && report.longestFailStreak <= kCareerMaxFailsInRow &&
           std::all_of(report.levels.begin(), report.levels.end(),
                       [](const CareerLevel& l) { return l.won; });
}

std::string FormatCareerLevel(const CareerLevel& l) {
    return fmt::format("{:4} {:5} tries {:2}  money {:6} -> {:6}  upgrades {}  {:6.1f} s", l.position + 1,
                       l.won ? "won" : "LOST", l.tries, l.moneyBefore, l.moneyAfter,
                       Upgrades(l.buttonLevels, 1), l.seconds);
}

void PrintCareerTable(const CareerReport& report, std::ostream& out) {
    out << fmt::format(
        "career by band of {} levels (money held and upgrade button levels bullet/income/start/fire "
        "rate/range after the band's last level; tries per level):\n",
        kCareerBand);
    out << "  levels     money   upgrades          tries avg  max  levels retried\n";
    for (size_t from = 0; from < report.levels.size(); from += kCareerBand) {
        // The last band may be short: 45 levels give bands of 20, 20 and 5, and the average below
        // divides by the band's real size.
        const size_t to = std::min(report.levels.size(), from + kCareerBand);
        int tries = 0, maxTries = 0, retried = 0;
        for (size_t i = from; i < to; ++i) {
            tries += report.levels[i].tries;
            maxTries = std::max(maxTries, report.levels[i].tries);
            retried += report.levels[i].tries > 1 ? 1 : 0;
        }
        const CareerLevel& last = report.levels[to - 1];
        out << fmt::format("  {:3}-{:<3}  {:7}   {}   {:9.2f} {:4}  {:3}\n", report.levels[from].position + 1,
                           last.position + 1, last.moneyAfter, Upgrades(last.buttonLevels, 2),
                           static_cast<double>(tries) / static_cast<double>(to - from), maxTries, retried);
    }
    const auto won =
        std::count_if(report.levels.begin(), report.levels.end(), [](const CareerLevel& l) { return l.won; });
    std::string verdict = "the economy carries the player";
    if (report.broken)
        verdict = "an attempt gave no result";
    else if (!CareerHeld(report))
        verdict = fmt::format("level {} was failed {} times in a row", report.longestFailStreakAt + 1,
                              report.longestFailStreak);
    if (!report.stopNote.empty()) out << report.stopNote << "\n";
    out << fmt::format("career: {} levels won in {:.0f} s; longest run of fails {}; {}\n", won,
                       report.wallSeconds, report.longestFailStreak, verdict);
}

int RunCareerValidation(const CareerOptions& options, std::ostream& out) {
    const CareerReport report = PlayCareer(options, [&out](const CareerLevel& l) {
        out << FormatCareerLevel(l) << "\n";
        // Flushed per level so that progress shows while a long career is still being played.
        out.flush();
    });
    PrintCareerTable(report, out);
    return CareerHeld(report) ? 0 : 1;
}

}  // namespace dd::levels

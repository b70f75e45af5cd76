/*
 * Plays the generated levels in play order through the scenario runner and reports which were won.
 * IntendedStrengths generates the level set again to learn the strength each level was made for,
 * and PlayShippedLevels sorts those by play position and hands each to PlayOne. PlayOne builds the
 * stored progress, runs the scenarios and reads the outcome from the JSON they return. With a
 * process per level that outcome comes back to the parent as one line of text through a pipe, so
 * Encode and Decode must agree on field order. RunPlayValidation prints each level as it is
 * reported, then the tables per band of 20, and turns the result into an exit status.
 */
#include "app/levels/level_play.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/levels/careless_player.h"
#include "app/levels/level_generator.h"
#include "app/levels/shipped.h"
#include "app/levels/tool_scene.h"
#include "app/sim/runner.h"
#include "app/sim/scenario.h"

namespace dd::levels {

// Lays out the whole set again with the shipped seed and the tuning read from a tool scene, then
// keeps only the start figures of each report. The strengths fit the level files on disk only
// while those files come from the same seed, tuning and generator code. The map is ordered by
// asset, not by play position, so a caller that needs play order has to sort it.
std::map<int, IntendedStrength> IntendedStrengths() {
    std::map<int, IntendedStrength> out;
    ToolScene tool;
    const GeneratorConfig cfg = ShippedConfig(kShippedSeed, tool.ReadRunTuning());
    const GeneratedSet set = GenerateAll(cfg, tool.Catalog());
    for (const GeneratedLevel& level : set.levels) {
        const LevelReport& r = level.report;
        // The bonus and fight levels carry asset -1 and no play position; without this check they
        // would share one entry under key -1.
        if (r.asset < 0) continue;
        out[r.asset] = IntendedStrength{r.position, r.start.value, r.start.bulletValue, r.strength};
    }
    return out;
}

namespace {

namespace fs = std::filesystem;

using Intended = IntendedStrength;

// A file that can't be opened gives an empty string, the same as an empty file. Both callers
// accept that: Prepare then adds no resource, and KindsOf finds no kinds.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

StoreSeed IntSeed(std::string key, int value) {
    StoreSeed s;
    s.key = std::move(key);
    s.type = StoreSeed::Type::Int;
    s.intValue = value;
    return s;
}

// The store and content a player of this point of the game brings to a level.
void Prepare(Scenario& s, const std::string& path, const std::string& text, const Intended& want) {
    // The position is stored 0-based, as the generator reports it; only the printed report adds 1.
    s.store.push_back(IntSeed("LastLevel", want.position));
    // The upgrades of the model's player at this point, as its store would hold them.
    for (int i = 0; i < kUpgradeCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The index in the strength arrays is also the number in the store key: i = 0 gives
        // "upgrade0_levelbutton" and, when its effect level is above zero, "upgrade0_level".
        const std::string prefix = "upgrade" + std::to_string(i);
        s.store.push_back(IntSeed(prefix + "_levelbutton", want.strength.buttonLevels[k]));
        if (want.strength.effectLevels[k] > 0)
            s.store.push_back(IntSeed(prefix + "_level", want.strength.effectLevels[k]));
    }
    // With no text the scenario gets no entry for this path, rather than an empty level.
    if (!text.empty()) s.resources.emplace_back(path, text);
}

// One level as a player of its point of the game reaches it, played in this process: the
// autopilot once, then (with `careless`) the careless player once per seed.
PlayedLevel PlayOne(const std::string& contentDir, int asset, const Intended& want, const RunTuning& tuning,
                    bool careless = true) {
    PlayedLevel played;
    played.path = LevelPath(asset);
    played.position = want.position;
    played.startValue = want.startValue;
    played.bulletValue = want.bulletValue;
    const std::string text = ReadText(fs::path(contentDir) / (played.path + ".json"));

    // The autopilot's scenario is set up here but run last, after the careless runs. Both kinds
    // get the same store and level text from Prepare, so they differ only in who plays.
    Scenario s;
    s.firstLoad = false;
    s.autopilot = true;
    s.untilState = "End";
    s.untilSeconds = 300;
    Prepare(s, played.path, text, want);
    for (int seed = 1; careless && seed <= kCarelessSeeds; ++seed) {
        Scenario c = CarelessScenario(static_cast<uint64_t>(seed), 60, tuning);
        Prepare(c, played.path, text, want);
        // Parsing with exceptions off turns bad output into a discarded value. Such a run adds
        // neither a win nor a lost position, yet the printed share still divides by
        // kCarelessSeeds: 7 wins, 2 losses and 1 unreadable run show as 7/10.
        const nlohmann::json r = nlohmann::json::parse(RunScenario(c), nullptr, false);
        if (r.is_discarded()) continue;
        // The null default compares unequal to "Win", so a result without a state counts as not
        // won.
        if (r.value("state", nlohmann::json()) == "Win") {
            ++played.carelessWon;
        } else if (r.contains("player") && r["player"].is_object() && r["player"]["position"].is_array() &&
                   r["player"]["position"].size() == 3) {
            // Index 2 is z, the direction the track runs in; the cast drops the fraction, so 123.9
            // is kept as 123.
            played.carelessLostAt.push_back(static_cast<int>(r["player"]["position"][2].get<float>()));
        }
    }

    const nlohmann::json result = nlohmann::json::parse(RunScenario(s), nullptr, false);
    if (!result.is_discarded()) {
        played.won = result.value("state", nlohmann::json()) == "Win";
        played.seconds = result.value("time", 0.0);
        if (result.contains("player") && result["player"].is_object()) {
            played.endValue = result["player"].value("myValue", 0);
            const auto& at = result["player"]["position"];
            if (at.is_array() && at.size() == 3) played.reachedZ = at[2].get<float>();
        }
    }
    return played;
}

// A played level through a pipe: one line of its fields.
std::string Encode(const PlayedLevel& l) {
    std::string lostAt;
    for (int z : l.carelessLostAt) lostAt += fmt::format(" {}", z);
    return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}{}\n", l.path, l.position, l.startValue, l.bulletValue,
                       l.won ? 1 : 0, l.seconds, l.endValue, l.reachedZ, l.carelessWon, lostAt);
}

// Reads the fields in the order Encode writes them. The path holds a space ("Levels/Level 62"), so
// it is read up to the first tab; the numbers after it can be split at whitespace. Whatever
// follows the careless wins is the list of lost positions, which may be empty.
PlayedLevel Decode(const std::string& line) {
    PlayedLevel l;
    std::istringstream in(line);
    int won = 0;
    std::getline(in, l.path, '\t');
    in >> l.position >> l.startValue >> l.bulletValue >> won >> l.seconds >> l.endValue >> l.reachedZ >>
        l.carelessWon;
    for (int z = 0; in >> z;) l.carelessLostAt.push_back(z);
    l.won = won != 0;
    return l;
}

// Runs every job in a child process, at most one per core at a time, and hands the results to
// `done` in job order. A child that dies reports its level as not won.
void RunInProcesses(const std::vector<PlayedLevel>& levels, const std::function<PlayedLevel(size_t)>& play,
                    const std::function<void(const PlayedLevel&)>& done) {
    // hardware_concurrency may return 0 when the count is unknown; one slot is then still used.
    const size_t slots = std::max(1u, std::thread::hardware_concurrency());
    struct Child {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Child> running(levels.size());
    // Children end in any order, so a result waits here until all levels before it are in. If
    // level 3 ends first, it is held until 0, 1 and 2 have been passed to `done`.
    std::vector<std::optional<PlayedLevel>> results(levels.size());
    size_t next = 0, reported = 0, active = 0;
    // Empties the C output buffers before forking, so a child doesn't start with a copy of the
    // parent's pending text.
    std::fflush(nullptr);
    while (reported < levels.size()) {
        while (next < levels.size() && active < slots) {
            int fds[2];
            // Without a pipe no child is started and `next` stays put, so the same level is tried
            // again after a running child ends, or is played in this process if none is running.
            if (pipe(fds) != 0) break;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string line = Encode(play(next));
                const ssize_t written = write(fds[1], line.data(), line.size());
                // _exit leaves without running the exit handlers and static destructors inherited
                // from the parent.
                _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
            }
            // The parent must drop its copy of the write end: the read loop below ends only when
            // no write end is open, and would otherwise block for good after the child's line.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                break;
            }
            running[next] = Child{pid, fds[0]};
            ++next;
            ++active;
        }
        if (active == 0) {
            // No process could be made: play the next level here.
            results[next] = play(next);
            ++next;
        } else {
            // A line is far below a pipe's buffer, so a child never waits on its write: wait for
            // any child to end, then read what it left.
            int status = 0;
            const pid_t pid = waitpid(-1, &status, 0);
            // Children still running all lie between `reported` and `next`. The fd test skips
            // entries already collected, whose process id the system may have given out again, and
            // levels played in this process, which never had a pipe.
            for (size_t i = reported; i < next; ++i) {
                Child& c = running[i];
                if (c.pid != pid || c.fd < 0) continue;
                std::string out;
                char buffer[512];
                ssize_t n;
                while ((n = read(c.fd, buffer, sizeof buffer)) > 0)
                    out.append(buffer, static_cast<size_t>(n));
                close(c.fd);
                c.fd = -1;
                --active;
                // A child that died before writing leaves an empty pipe. Its level then takes the
                // prefilled entry, which has the path and start strength but won = false.
                results[i] = out.empty() ? levels[i] : Decode(out);
                break;
            }
        }
        while (reported < levels.size() && results[reported]) done(*results[reported++]);
    }
}

// The index is the gate's myPowerType, so the order of the names matters: 0 is "fire rate" and 6
// is "merge". Values outside the list, including the -1 used when the parameter is absent, give
// "other".
const char* GatePowerName(int power) {
    static constexpr const char* kNames[] = {"fire rate", "range", "finish", "jumper",
                                             "stair",     "roll",  "merge"};
    return power >= 0 && power < static_cast<int>(std::size(kNames)) ? kNames[power] : "other";
}

}  // namespace

std::vector<std::string> KindsOf(const std::string& levelJson) {
    // The set makes each kind count once per level however many objects use it, and returns the
    // kinds sorted.
    std::set<std::string> kinds;
    const nlohmann::json level = nlohmann::json::parse(levelJson, nullptr, false);
    if (level.is_discarded() || !level.contains("levelObjects") || !level["levelObjects"].is_array())
        return {};
    for (const nlohmann::json& e : level["levelObjects"]) {
        if (!e.is_object() || !e.contains("Object") || !e["Object"].is_string()) continue;
        const std::string name = e["Object"];
        if (name == Templates::Road || name == Templates::Finish || name == Templates::FinishBonus ||
            name == Templates::FightFinish)
            continue;
        // ParametersJSON is JSON held inside a string, so it needs a parse of its own. If it is
        // absent, malformed or not an object, an empty object stands in and the defaults apply: an
        // enemy counts as plain and a gate as "Gate other".
        nlohmann::json params = nlohmann::json::object();
        if (e.contains("ParametersJSON") && e["ParametersJSON"].is_string())
            params = nlohmann::json::parse(e["ParametersJSON"].get<std::string>(), nullptr, false);
        if (!params.is_object()) params = nlohmann::json::object();
        if (name == Templates::EnemyNumber) {
            const bool armored = params.value("isArmored", false), running = params.value("canMove", false);
            // Armoured wins over running, so an enemy that is both is listed only as armoured.
            kinds.insert(armored ? "EnemyNumber armoured" : running ? "EnemyNumber running" : "EnemyNumber");
        } else if (name == Templates::Gate) {
            const bool moving = params.value("IsMoveable", false);
            kinds.insert(fmt::format("Gate {}{}", GatePowerName(params.value("myPowerType", -1)),
                                     moving ? " moving" : ""));
        } else {
            kinds.insert(name);
        }
    }
    return {kinds.begin(), kinds.end()};
}

int PlayReport::won() const {
    int n = 0;
    for (const PlayedLevel& l : levels) n += l.won ? 1 : 0;
    return n;
}

PlayReport PlayShippedLevels(const std::string& contentDir, int count,
                             const std::function<void(const PlayedLevel&)>& progress,
                             PlayProcesses processes) {
    PlayReport report;
    std::map<int, Intended> intended = IntendedStrengths();
    RunTuning tuning;
    {
        ToolScene tool;
        tuning = tool.ReadRunTuning();
    }
    // Copied out of the asset-keyed map so it can be sorted by play position. The cut to `count`
    // has to come after the sort to keep the first levels of the play order; a count above the
    // number of levels keeps them all.
    std::vector<std::pair<int, Intended>> byPosition(intended.begin(), intended.end());
    std::sort(byPosition.begin(), byPosition.end(),
              [](const auto& a, const auto& b) { return a.second.position < b.second.position; });
    if (count >= 0 && static_cast<size_t>(count) < byPosition.size())
        byPosition.resize(static_cast<size_t>(count));

    // Both process modes end here. The kinds are looked up in this process because the piped line
    // doesn't carry them.
    const auto done = [&](const PlayedLevel& result) {
        PlayedLevel played = result;
        played.kinds = KindsOf(ReadText(fs::path(contentDir) / (played.path + ".json")));
        if (progress) progress(played);
        report.levels.push_back(std::move(played));
    };
    if (processes == PlayProcesses::One) {
        // The soak: the autopilot only (the careless runs would make it eleven times as long).
        for (const auto& [asset, want] : byPosition) done(PlayOne(contentDir, asset, want, tuning, false));
        return report;
    }
    // Each level plays in a process of its own, as many at a time as the machine has cores; the
    // results are reported in play order.
    std::vector<PlayedLevel> levels;
    // Entry i here must describe the same level as byPosition[i]: the index picks the level to
    // play from one list and the fallback for a dead child from the other.
    for (const auto& [asset, want] : byPosition) {
        PlayedLevel l;
        l.path = LevelPath(asset);
        l.position = want.position;
        l.startValue = want.startValue;
        l.bulletValue = want.bulletValue;
        levels.push_back(l);
    }
    RunInProcesses(
        levels,
        [&](size_t i) { return PlayOne(contentDir, byPosition[i].first, byPosition[i].second, tuning); },
        done);
    return report;
}

int RunPlayValidation(const std::string& contentDir, int count, std::ostream& out, PlayProcesses processes) {
    const bool careless = processes != PlayProcesses::One;
    const auto line = [&out, careless](const PlayedLevel& l) {
        std::string lostAt;
        // The label is added before the first position only, so losses at 12 and 45 print as "
        // lost at z12,45".
        for (int z : l.carelessLostAt) lostAt += fmt::format("{}{}", lostAt.empty() ? "  lost at z" : ",", z);
        out << fmt::format(
            "{:4} {:18} start {:4} x{:<3} {:4}  {:6.1f} s  value {:6}  z {:6.1f}  careless {}{}\n",
            l.position + 1, l.path, l.startValue, l.bulletValue, l.won ? "won" : "LOST", l.seconds,
            l.endValue, l.reachedZ,
            careless ? fmt::format("{:2}/{}", l.carelessWon, kCarelessSeeds) : std::string("not played"), lostAt);
        // Flushed per level so that progress shows during a long run.
        out.flush();
    };
    const PlayReport report = PlayShippedLevels(contentDir, count, line, processes);
    const int total = static_cast<int>(report.levels.size());
    const int won = report.won();
    // Per band of 20 levels: the careless share, the autopilot's wins and each kind's share.
    std::set<std::string> allKinds;
    // All kinds are gathered before the bands are built, so every row gets a cell in every band,
    // 0% where a kind is unused, and the columns stay aligned.
    for (const PlayedLevel& l : report.levels) allKinds.insert(l.kinds.begin(), l.kinds.end());
    std::string header = fmt::format("{:26}", "levels");
    std::string carelessRow = fmt::format("{:26}", "careless player wins");
    std::string autopilot = fmt::format("{:26}", "autopilot wins");
    std::map<std::string, std::string> rows;
    for (size_t from = 0; from < report.levels.size(); from += 20) {
        // The last band may be short: 45 levels give bands of 20, 20 and 5, and the shares of the
        // last one are taken over 5.
        const size_t to = std::min(report.levels.size(), from + 20);
        int carelessWon = 0, autopilotWon = 0;
        std::map<std::string, int> uses;
        for (size_t i = from; i < to; ++i) {
            carelessWon += report.levels[i].carelessWon;
            autopilotWon += report.levels[i].won;
            for (const std::string& k : report.levels[i].kinds) ++uses[k];
        }
        const double n = static_cast<double>(to - from);
        header += fmt::format(" {:>7}", fmt::format("{}-{}", report.levels[from].position + 1,
                                                    report.levels[to - 1].position + 1));
        // Wins are divided by levels times seeds: 130 careless wins in a band of 20 levels are 130
        // of 200 runs, or 65%.
        carelessRow += fmt::format(" {:6.0f}%", 100.0 * carelessWon / (n * kCarelessSeeds));
        autopilot += fmt::format(" {:>7}", fmt::format("{}/{}", autopilotWon, to - from));
        for (const std::string& k : allKinds) rows[k] += fmt::format(" {:6.0f}%", 100.0 * uses[k] / n);
    }
    out << "by band of 20 levels (careless: share of its runs won; kinds: share of levels using each):\n"
        << header << "\n"
        << (careless ? carelessRow + "\n" : std::string()) << autopilot << "\n";
    for (const auto& [kind, row] : rows) out << fmt::format("{:26}", kind) << row << "\n";
    // The check on `total` avoids dividing by zero when no level was played; the exit status is
    // then 0, since 0 wins equal 0 levels.
    out << fmt::format("levels: the autopilot won {} of {} levels ({:.1f}%)\n", won, total,
                       total ? 100.0 * won / total : 0.0);
    return won == total ? 0 : 1;
}

}  // namespace dd::levels

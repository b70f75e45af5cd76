#include "app/levels/level_play.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/levels/level_generator.h"
#include "app/levels/shipped.h"
#include "app/levels/tool_scene.h"
#include "app/sim/runner.h"
#include "app/sim/scenario.h"

namespace dd::levels {

namespace {

namespace fs = std::filesystem;

struct Intended {
    int position = -1;
    int startValue = 0;
    int bulletValue = 1;
};

// The strength each level was made for, by asset: the generator's player model, replayed.
std::map<int, Intended> IntendedStrengths() {
    std::map<int, Intended> out;
    ToolScene tool;
    const GeneratorConfig cfg = ShippedConfig(kShippedSeed, tool.ReadRunTuning());
    const GeneratedSet set = GenerateAll(cfg, tool.Catalog());
    for (const GeneratedLevel& level : set.levels) {
        const LevelReport& r = level.report;
        if (r.asset < 0) continue;
        out[r.asset] = Intended{r.position, r.start.value, r.start.bulletValue};
    }
    return out;
}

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

// One level as a player of its point of the game reaches it, played in this process.
PlayedLevel PlayOne(const std::string& contentDir, int asset, const Intended& want) {
    PlayedLevel played;
    played.path = LevelPath(asset);
    played.position = want.position;
    played.startValue = want.startValue;
    played.bulletValue = want.bulletValue;

    Scenario s;
    s.firstLoad = false;
    s.autopilot = true;
    s.untilState = "End";
    s.untilSeconds = 300;
    s.store.push_back(IntSeed("LastLevel", want.position));
    // Start value = "upgrade2_level" - 1, bullet value = "upgrade0_level".
    s.store.push_back(IntSeed("upgrade2_level", want.startValue + 1));
    s.store.push_back(IntSeed("upgrade0_level", want.bulletValue));
    const std::string text = ReadText(fs::path(contentDir) / (played.path + ".json"));
    if (!text.empty()) s.resources.emplace_back(played.path, text);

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
    return fmt::format("{}\t{}\t{}\t{}\t{}\t{}\t{}\t{}\n", l.path, l.position, l.startValue, l.bulletValue,
                       l.won ? 1 : 0, l.seconds, l.endValue, l.reachedZ);
}

PlayedLevel Decode(const std::string& line) {
    PlayedLevel l;
    std::istringstream in(line);
    int won = 0;
    std::getline(in, l.path, '\t');
    in >> l.position >> l.startValue >> l.bulletValue >> won >> l.seconds >> l.endValue >> l.reachedZ;
    l.won = won != 0;
    return l;
}

// Runs every job in a child process, at most one per core at a time, and hands the results to
// `done` in job order. A child that dies reports its level as not won.
void RunInProcesses(const std::vector<PlayedLevel>& levels, const std::function<PlayedLevel(size_t)>& play,
                    const std::function<void(const PlayedLevel&)>& done) {
    const size_t slots = std::max(1u, std::thread::hardware_concurrency());
    struct Child {
        pid_t pid = -1;
        int fd = -1;
    };
    std::vector<Child> running(levels.size());
    std::vector<std::optional<PlayedLevel>> results(levels.size());
    size_t next = 0, reported = 0, active = 0;
    std::fflush(nullptr);
    while (reported < levels.size()) {
        while (next < levels.size() && active < slots) {
            int fds[2];
            if (pipe(fds) != 0) break;
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                const std::string line = Encode(play(next));
                const ssize_t written = write(fds[1], line.data(), line.size());
                _exit(written == static_cast<ssize_t>(line.size()) ? 0 : 1);
            }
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
                results[i] = out.empty() ? levels[i] : Decode(out);
                break;
            }
        }
        while (reported < levels.size() && results[reported]) done(*results[reported++]);
    }
}

}  // namespace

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
    std::vector<std::pair<int, Intended>> byPosition(intended.begin(), intended.end());
    std::sort(byPosition.begin(), byPosition.end(),
              [](const auto& a, const auto& b) { return a.second.position < b.second.position; });
    if (count >= 0 && static_cast<size_t>(count) < byPosition.size())
        byPosition.resize(static_cast<size_t>(count));

    if (processes == PlayProcesses::One) {
        for (const auto& [asset, want] : byPosition) {
            report.levels.push_back(PlayOne(contentDir, asset, want));
            if (progress) progress(report.levels.back());
        }
        return report;
    }
    // Each level plays in a process of its own, as many at a time as the machine has cores; the
    // results are reported in play order.
    std::vector<PlayedLevel> levels;
    for (const auto& [asset, want] : byPosition) {
        PlayedLevel l;
        l.path = LevelPath(asset);
        l.position = want.position;
        l.startValue = want.startValue;
        l.bulletValue = want.bulletValue;
        levels.push_back(l);
    }
    RunInProcesses(
        levels, [&](size_t i) { return PlayOne(contentDir, byPosition[i].first, byPosition[i].second); },
        [&](const PlayedLevel& played) {
            if (progress) progress(played);
            report.levels.push_back(played);
        });
    return report;
}

int RunPlayValidation(const std::string& contentDir, int count, std::ostream& out, PlayProcesses processes) {
    const auto line = [&out](const PlayedLevel& l) {
        out << fmt::format("{:4} {:18} start {:4} x{:<3} {:4}  {:6.1f} s  value {:6}  z {:6.1f}\n",
                           l.position, l.path, l.startValue, l.bulletValue, l.won ? "won" : "LOST", l.seconds,
                           l.endValue, l.reachedZ);
        out.flush();
    };
    const PlayReport report = PlayShippedLevels(contentDir, count, line, processes);
    const int total = static_cast<int>(report.levels.size());
    const int won = report.won();
    out << fmt::format("levels: the autopilot won {} of {} levels ({:.1f}%)\n", won, total,
                       total ? 100.0 * won / total : 0.0);
    return won == total ? 0 : 1;
}

}  // namespace dd::levels

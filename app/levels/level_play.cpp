#include "app/levels/level_play.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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

}  // namespace

int PlayReport::won() const {
    int n = 0;
    for (const PlayedLevel& l : levels) n += l.won ? 1 : 0;
    return n;
}

PlayReport PlayShippedLevels(const std::string& contentDir, int count,
                             const std::function<void(const PlayedLevel&)>& progress) {
    PlayReport report;
    std::map<int, Intended> intended = IntendedStrengths();
    std::vector<std::pair<int, Intended>> byPosition(intended.begin(), intended.end());
    std::sort(byPosition.begin(), byPosition.end(),
              [](const auto& a, const auto& b) { return a.second.position < b.second.position; });
    if (count >= 0 && static_cast<size_t>(count) < byPosition.size())
        byPosition.resize(static_cast<size_t>(count));

    for (const auto& [asset, want] : byPosition) {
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
        if (progress) progress(played);
        report.levels.push_back(played);
    }
    return report;
}

int RunPlayValidation(const std::string& contentDir, int count, std::ostream& out) {
    const PlayReport report = PlayShippedLevels(contentDir, count, [&out](const PlayedLevel& l) {
        out << fmt::format("{:4} {:18} start {:4} x{:<3} {:4}  {:6.1f} s  value {:6}  z {:6.1f}\n",
                           l.position, l.path, l.startValue, l.bulletValue, l.won ? "won" : "LOST", l.seconds,
                           l.endValue, l.reachedZ);
        out.flush();
    });
    const int total = static_cast<int>(report.levels.size());
    const int won = report.won();
    out << fmt::format("levels: the autopilot won {} of {} levels ({:.1f}%)\n", won, total,
                       total ? 100.0 * won / total : 0.0);
    return won == total ? 0 : 1;
}

}  // namespace dd::levels

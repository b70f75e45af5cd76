/*
 * Plays one autopilot run on a data folder through RunScenario and turns the JSON result into a
 * short text summary. The store lock is taken first and held until RunHeadless returns, so the
 * opening balance, the run and the summary all belong to one owner of the folder. Command-line
 * tuning is loaded into the global remote configuration before the run, and the scenario is told
 * to keep it.
 */
#include "app/sim/headless.h"
#include "app/sim/command_line.h"

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/runner.h"
#include "engine/config/remote_config.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/store/store_lock.h"

namespace dd {

namespace {

using json = nlohmann::json;

int StoredMoney(const std::string& dir) {
    auto store = engine::Store::Open((std::filesystem::path(dir) / "store.db").string());
    return store->GetInt("Money", 0);
}

}  // namespace

int RunHeadless(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::string dir = OptionValue(argc, argv, "--data-dir");
    if (dir.empty()) dir = engine::Platform::dataDirectory();
    std::string busy;
    auto lock = engine::StoreLock::Acquire(dir, busy);
    if (!lock) {
        err << "digitdash: " << busy << "\n";
        return 2;
    }
    Scenario sc;
    sc.autopilot = true;
    // The run stops after the first reload, or after 240 s of game time if none comes.
    sc.untilReloads = 1;
    sc.untilSeconds = 240;
    sc.dataDir = dir;
    sc.platform = OptionValue(argc, argv, "--platform") == "android" ? "android" : "desktop";
    // The command line's tuning is what the remote service delivers for this run.
    engine::RemoteConfig::Clear();
    if (std::string remote = OptionValue(argc, argv, "--remote-config"); !remote.empty())
        engine::RemoteConfig::LoadFile(remote);
    engine::RemoteConfig::ApplyCommandLine(argc, argv);
    sc.keepRemoteConfig = true;

    // Must be read before the run, which plays on this same store and changes the balance.
    const int before = StoredMoney(dir);
    // Whether the store could be written when the run ended (the game retries while it runs).
    bool kept = true;
    const std::string text = RunScenario(sc, [&kept](GameApp&, const ScenarioFrame& frame) {
        // Asked in the last hook call because the game still exists then; once RunScenario
        // returns, its GameApp is gone.
        if (frame.last) kept = engine::Store::HasCurrent() && engine::Store::Current().persistent();
    });
    if (HasFlag(argc, argv, "--json")) {
        out << text << "\n";
        return 0;
    }
    const json r = json::parse(text);
    int level = 0;
    std::string outcome = "not finished in " + std::to_string(static_cast<int>(sc.untilSeconds)) + " s";
    for (const json& e : r["events"]) {
        if (e.value("service", "") != "analytics") continue;
        const std::string type = e.value("type", "");
        // The first level_started fixes the level number, while for the outcome the latest event
        // wins.
        if (type == "level_started" && level == 0) level = e.value("level", 0);
        if (type == "level_completed") outcome = "won";
        if (type == "level_failed") outcome = "lost";
    }
    const int after = r["store"].value("Money", 0);
    // Only the plus sign is added by hand: 100 to 150 prints "+50", 100 to 80 prints "-20", and no
    // change prints "+0".
    out << "Level " << level << ": " << outcome << ", " << (after >= before ? "+" : "") << (after - before)
        << " money (" << after << " in all).\n";
    if (kept) {
        out << "Progress is kept in " << dir << "; ./play again plays the next level.\n";
    } else {
        out << "Progress was not kept: the store in " << dir
            << " cannot be written (a read-only or full disk?), so what this run did is lost.\n";
    }
    return 0;
}

}  // namespace dd

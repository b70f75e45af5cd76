// A level played in a real window as a person plays it: the mouse (xdotool over the X display)
// presses play, steers, closes the level-end popup and claims the money; the session is recorded
// with --record, and its recording replayed by `digitdash sim` gives the same events and store.
// Skipped without a display or without xdotool.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "engine/store/store.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

std::string Sh(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

std::vector<json> ReadEvents(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        json e = json::parse(line, nullptr, false);
        if (!e.is_discarded()) out.push_back(std::move(e));
    }
    return out;
}

bool HasEvent(const std::vector<json>& events, const std::string& type) {
    for (const json& e : events) {
        if (e.value("type", "") == type) return true;
    }
    return false;
}

// An easy first level from the shipped one's entries: positive numbers across the road, money
// and the finish, so any steering wins it.
std::string EasyLevel() {
    std::ifstream in(std::string(dd::test::SourceDir()) + "/content/Levels/Level 0.json");
    const json shipped = json::parse(in, nullptr, false);
    auto entry = [&](const std::string& object, float x, float z, const std::string& params = "") {
        for (const json& e : shipped["levelObjects"]) {
            if (e["Object"] != object) continue;
            json copy = e;
            copy["RootTransfrom"]["LocalPosition"] = {{"x", x}, {"y", 0}, {"z", z}};
            if (!params.empty()) copy["ParametersJSON"] = params;
            return copy;
        }
        return json::object();
    };
    json objects = json::array();
    for (int z = -5; z < 120; z += 10) objects.push_back(entry("Road", 0, static_cast<float>(z)));
    for (int row = 0; row < 4; ++row) {
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            objects.push_back(entry("EnemyNumber", x, 14.0f + 6 * row, json{{"myValue", 3 + row}}.dump()));
        }
    }
    for (float z : {38.0f, 40.0f, 42.0f}) objects.push_back(entry("Money", 0, z));
    objects.push_back(entry("Finish", 0, 50));
    return json{{"levelObjects", objects}}.dump();
}

class WindowPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        if (Sh("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        // One real-window test at a time: they share the display's one mouse, and the test runner
        // starts tests side by side.
        lock_ = open((fs::temp_directory_path() / "dd_window_test.lock").c_str(), O_CREAT | O_RDWR, 0666);
        if (lock_ >= 0) flock(lock_, LOCK_EX);
        root_ = fs::temp_directory_path() / ("dd_window_play_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "content" / "Levels");
        std::ofstream(root_ / "content" / "Levels" / "Level 0.json") << EasyLevel();
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!root_.empty()) fs::remove_all(root_);
        if (lock_ >= 0) {
            flock(lock_, LOCK_UN);
            close(lock_);
        }
    }

    // Starts the game in a window from the test's folder (its content is the easy level).
    void Launch() {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(root_.c_str()) != 0) _exit(127);
            const std::string data = (root_ / "data").string(), rec = (root_ / "rec.json").string();
            execl(dd::test::GameBinary(), dd::test::GameBinary(), "--data-dir", data.c_str(), "--size", "540x960", "--record",
                  rec.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && window_.empty(); ++i) {
            std::this_thread::sleep_for(200ms);
            window_ = Sh("xdotool search --pid " + std::to_string(pid_) + " 2>/dev/null | head -1");
        }
    }
    void Click(int x, int y) {
        Sh("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
           " mousedown 1 sleep 0.1 mouseup 1");
    }
    std::vector<json> Events() const { return ReadEvents(root_ / "data" / "events.jsonl"); }
    // A number the running game has stored (0 while absent), read beside the game through a
    // read-only connection: nothing here can hold up or change the game's store.
    double Stored(const std::string& key) const {
        const std::string uri = "file:" + (root_ / "data" / "store.db").string() + "?mode=ro";
        sqlite3* db = nullptr;
        double value = 0;
        if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* q = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &q, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(q, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(q) == SQLITE_ROW) value = sqlite3_column_double(q, 0);
            }
            sqlite3_finalize(q);
        }
        sqlite3_close(db);
        return value;
    }
    // Does `act` every 0.4 s until `done` holds; false after `seconds`.
    bool Until(const std::function<bool()>& done, const std::function<void()>& act, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            act();
            std::this_thread::sleep_for(400ms);
        }
        return true;
    }
    int Quit() {
        kill(pid_, SIGTERM);  // the window closes as its close button would close it
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path root_;
    int lock_ = -1;
    pid_t pid_ = -1;
    std::string window_;
};

// Screen points of the 540 x 960 window (the canvas at half scale): the play button, the popup's
// way on, the plain claim.
constexpr int kPlayX = 270, kPlayY = 750;
constexpr int kPopupY = 540, kPlainClaimY = 890;

TEST_F(WindowPlayTest, MousePlaysALevelToItsPayoutAndTheRecordingReplaysIt) {
    Launch();
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";

    // Play: taps on the play button until the level starts (the loading screen goes first).
    ASSERT_TRUE(
        Until([&] { return HasEvent(Events(), "level_started"); }, [&] { Click(kPlayX, kPlayY); }, 90));
    // Steer: hold the mouse down on the track and sweep left and right.
    Sh("xdotool mousemove --window " + window_ + " 270 600 mousedown 1");
    for (int k = 0; k < 30; ++k) {
        Sh(std::string("xdotool mousemove_relative -- ") + ((k / 8) % 2 == 0 ? "-6" : "6") + " 0");
        std::this_thread::sleep_for(40ms);
    }
    Sh("xdotool mouseup 1");
    ASSERT_TRUE(Until([&] { return HasEvent(Events(), "level_completed"); }, [] {}, 120))
        << "the level was not won";
    // Close the popup and claim plainly, tapping until the payout is recorded.
    ASSERT_TRUE(Until([&] { return HasEvent(Events(), "transaction"); },
                      [&] {
                          Click(kPlayX, kPopupY);
                          Click(kPlayX, kPlainClaimY);
                      },
                      90));
    // The payout is stored at the claim; the next level's scene is up once the scene that paid has
    // ended (it stores the lifetime play time as it goes). Waits on the game, not on the clock.
    ASSERT_TRUE(Until([&] { return Stored("Money") > 0 && Stored("LifetimePT") > 0; }, [] {}, 90))
        << "the payout was not stored or the next level did not load";
    ASSERT_EQ(Quit(), 0);

    const std::vector<json> live = Events();
    int transactions = 0;
    for (const json& e : live) {
        if (e.value("type", "") != "transaction") continue;
        ++transactions;
        EXPECT_EQ(e["source"], "claim_x1");
    }
    EXPECT_EQ(transactions, 1);

    // The recording: presses by name, the steering finger frame by frame, a quit at the end.
    std::ifstream recIn(root_ / "rec.json");
    const json rec = json::parse(recIn, nullptr, false);
    ASSERT_TRUE(rec.is_object());
    std::vector<std::string> taps;
    for (const json& step : rec["script"]) {
        if (step.contains("tap")) taps.push_back(step["tap"]);
    }
    EXPECT_EQ(taps, (std::vector<std::string>{"buttonPlay", "levelEndPopupNoThanks", "buttonLevelEarnGet"}));

    // The replay from the same folder gives the same events, in order and time, and the same store.
    const std::string replay =
        Sh("cd '" + root_.string() + "' && '" + std::string(dd::test::GameBinary()) + "' sim rec.json 2>/dev/null");
    const json result = json::parse(replay, nullptr, false);
    ASSERT_TRUE(result.is_object()) << replay;
    EXPECT_EQ(result["stoppedBy"], "quit");
    EXPECT_TRUE(result["warnings"].empty()) << result["warnings"];
    ASSERT_EQ(result["events"].size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) EXPECT_EQ(result["events"][i], live[i]) << "event " << i;

    auto store = engine::Store::Open((root_ / "data" / "store.db").string());
    json stored = json::object();
    for (const engine::StoreEntry& e : store->Entries()) {
        switch (e.type) {
            case engine::StoreType::Int:
                stored[e.key] = e.intValue;
                break;
            case engine::StoreType::Float:
                stored[e.key] = e.floatValue;
                break;
            case engine::StoreType::String:
                stored[e.key] = e.stringValue;
                break;
        }
    }
    EXPECT_EQ(result["store"], stored);
    EXPECT_EQ(stored["LastLevel"], 1);
    EXPECT_GT(stored["Money"].get<int>(), 0);
}

}  // namespace

namespace {

// Screen points of the start screen's upgrade row and the shop (canvas at half scale, origin top
// left): the start-count button, the shop's door, skin tile 2, the shop's get-with-ad button.
constexpr int kStartCountX = 270, kUpgradeRowY = 880;
constexpr int kShopDoorX = 485, kShopDoorY = 315;
constexpr int kSkinTile2X = 327, kSkinTileRowY = 610;
constexpr int kFreeButtonY = 835;

}  // namespace

TEST_F(WindowPlayTest, MouseBuysAnUpgradeAndTakesASkinThroughTheAd) {
    // A returning player with money for one step and a skin made available by a collectable.
    {
        fs::create_directories(root_ / "data");
        auto store = engine::Store::Open((root_ / "data" / "store.db").string());
        store->SetInt("LastLevel", 1);
        store->SetInt("Money", 500);
        store->SetString("SkinPanelItem_2", "Unlocked");
        store->Close();
        fs::copy_file(root_ / "content" / "Levels" / "Level 0.json",
                      root_ / "content" / "Levels" / "Level 1.json");
    }
    Launch();
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    auto has = [&](const std::string& type, const std::string& key, const std::string& value) {
        for (const json& e : Events()) {
            if (e.value("type", "") == type && e.value(key, json()).dump() == value) return true;
        }
        return false;
    };
    // The start-count button, tapped until the purchase is recorded (the loading screen goes first).
    ASSERT_TRUE(Until([&] { return has("transaction", "source", "\"upgrade2_price\""); },
                      [&] { Click(kStartCountX, kUpgradeRowY); }, 90));
    // The shop, skin 2 (a preview), then the ad; tapped until its grant is recorded.
    ASSERT_TRUE(Until([&] { return has("custom", "name", "\"RW_Shop_Item\""); },
                      [&] {
                          Click(kShopDoorX, kShopDoorY);
                          Click(kSkinTile2X, kSkinTileRowY);
                          Click(kPlayX, kFreeButtonY);
                      },
                      60));
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(Quit(), 0);

    // Taps that came after the purchase found the money short and asked for an ad: each granted ad
    // is one more level, and only the purchase was paid.
    int paid = 0, granted = 0, adLevels = 0;
    for (const json& e : Events()) {
        if (e.value("type", "") == "transaction") {
            ++paid;
            EXPECT_EQ(e["amount"], -400);
        }
        if (e.value("name", "") == "RW_Skin") ++granted;
        if (e.value("name", "") == "RW_StartCount_Upgrade") ++adLevels;
    }
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(granted, 1);
    auto store = engine::Store::Open((root_ / "data" / "store.db").string());
    EXPECT_EQ(store->GetInt("upgrade2_levelbutton", 1), 2 + adLevels);
    EXPECT_EQ(store->GetInt("Money", 0), 100);
    EXPECT_EQ(store->GetString("SkinPanelItem_2", "Locked"), "Selected");
    EXPECT_EQ(store->GetString("SkinPanelItem_0", "Locked"), "Obtained");
}

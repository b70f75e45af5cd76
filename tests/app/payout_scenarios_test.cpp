// The level end's payouts and the revive offer as a player meets them: taps repeated every frame,
// rewarded ads answering in every order, and the scene reloads between levels. One payout per
// level end, one decision per revive offer, and every transaction event is money really paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scenario_fixture.h"

namespace {

using json = nlohmann::json;
using namespace scenario_fixture;

// A fresh player (value 0) on this level wins in the finish area with nothing gathered: R is 75.
json ShortLevel() {
    return Level({Finish(12)}, 80);
}

// On that level, played from kPlay with the popup closed at kPopupClosed: the claim bar starts
// 0.7 s later and its plain claim takes presses from about kPlainClaim.
constexpr double kPlay = 2.0;
constexpr double kPopupClosed = 8.1;
constexpr double kClaimBar = 8.9;
constexpr double kPlainClaim = 11.1;

// Level 1 (no start offer, no revive offer, no fight offer after it) up to the press that closes
// the popup.
json ClaimScenario(const json& ads = json::object()) {
    json s = {{"store", {{"LastLevel", 0}, {"Money", 0}}},
              {"firstLoad", false},
              {"resources", {{"Levels/Level 0", ShortLevel()}}},
              {"script", json::array({{{"at", kPlay}, {"press", "buttonPlay"}},
                                      {{"at", kPopupClosed}, {"press", "levelEndPopupNoThanks"}}})},
              {"until", {{"reloads", 1}, {"seconds", 40}}}};
    if (!ads.empty()) s["ads"] = ads;
    return s;
}

// `button` tapped in every frame from `from` to `to`.
void TapEveryFrame(json& s, const std::string& button, double from, double to) {
    for (int frame = 0; from + frame / 60.0 <= to; ++frame)
        Step(s, {{"at", from + frame / 60.0}, {"tap", button}});
}

int Sum(const std::vector<json>& transactions) {
    int sum = 0;
    for (const json& t : transactions) sum += t["amount"].get<int>();
    return sum;
}

// The level end paid once, what its transaction says, and nothing is left owed.
void ExpectOnePayout(const json& r, int startMoney = 0) {
    auto transactions = Events(r, "analytics", "transaction");
    ASSERT_EQ(transactions.size(), 1u) << r["events"].dump(1);
    EXPECT_EQ(transactions[0]["balance"], startMoney);
    EXPECT_EQ(r["store"]["Money"], startMoney + Sum(transactions));
    EXPECT_FALSE(r["store"].contains("UnclaimedLevelReward"));
}

}  // namespace

// Taps on both claim buttons in every frame of the claim, with the ads answering in each order:
// one payout, and it is the ad's whenever a granted ad answered before the plain claim was taken.
TEST(PayoutScenario, EveryOrderOfClaimTapsAndAdAnswersPaysOnce) {
    struct Case {
        const char* name;
        json ads;
        const char* first;  // tapped every frame from the claim bar on
        const char* then;   // tapped every frame after
        const char* source;
    } cases[] = {
        {"granted ad, then plain taps",
         {{"outcomes", {"finished"}}},
         "buttonDynamicClaim",
         "buttonLevelEarnGet",
         "claim_x3_reward"},
        {"refused ad, then both claims",
         {{"outcomes", {"skipped", "finished"}}},
         "buttonDynamicClaim",
         "buttonLevelEarnGet",
         nullptr},
        {"always refused",
         {{"outcomes", {"skipped"}}},
         "buttonDynamicClaim",
         "buttonLevelEarnGet",
         "claim_x1"},
        {"failed ad grants",
         {{"outcomes", {"failed"}}},
         "buttonDynamicClaim",
         "buttonLevelEarnGet",
         "claim_x3_reward"},
        {"plain first, then the ad",
         {{"outcomes", {"finished"}}},
         "buttonLevelEarnGet",
         "buttonDynamicClaim",
         "claim_x1"},
        {"test-mode ads answer at once",
         {{"testMode", true}},
         "buttonDynamicClaim",
         "buttonLevelEarnGet",
         "claim_x3_reward"},
        {"no ad ready", {{"ready", false}}, "buttonDynamicClaim", "buttonLevelEarnGet", "claim_x1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json s = ClaimScenario(c.ads);
        const bool plainFirst = std::string(c.first) == "buttonLevelEarnGet";
        TapEveryFrame(s, c.first, plainFirst ? kPlainClaim : kClaimBar, kPlainClaim + 1);
        TapEveryFrame(s, c.then, kPlainClaim + 1, kPlainClaim + 3);
        TapEveryFrame(s, "buttonLevelEarnGet", kPlainClaim + 3, kPlainClaim + 3.5);
        json r = RunSim(s);
        ASSERT_EQ(r["stoppedBy"], "reloads") << r["warnings"].dump(1);
        ExpectOnePayout(r);
        auto transactions = Events(r, "analytics", "transaction");
        if (transactions.empty()) continue;
        if (c.source) {
            EXPECT_EQ(transactions[0]["source"], c.source);
        }
        if (transactions[0]["source"] == "claim_x1") {
            EXPECT_EQ(transactions[0]["amount"], 75);
        } else {
            const int amount = transactions[0]["amount"];
            EXPECT_TRUE(amount == 225 || amount == 188 || amount == 150 || amount == 112) << amount;
        }
        // The ad claim's completion event goes with its payout only.
        int completed = 0;
        for (const std::string& name : CustomNames(r))
            completed += name.find("_completed") != std::string::npos;
        EXPECT_EQ(completed, transactions[0]["source"] == "claim_x3_reward" ? 1 : 0);
    }
}

// Two plain claims 0.3 s apart after a refused ad: the claim buttons growing back from the
// refusal do not open the level end again.
TEST(PayoutScenario, ClaimButtonsGrowingBackAfterARefusedAdDoNotPayAgain) {
    json s = ClaimScenario({{"outcomes", {"skipped"}}});
    Step(s, {{"at", kPlainClaim}, {"press", "buttonDynamicClaim"}});
    Step(s, {{"at", kPlainClaim + 0.1}, {"press", "buttonLevelEarnGet"}});
    Step(s, {{"at", kPlainClaim + 0.8}, {"press", "buttonLevelEarnGet"}});
    Step(s, {{"at", kPlainClaim + 1.0}, {"press", "buttonDynamicClaim"}});
    json r = RunSim(s);
    ExpectOnePayout(r);
    EXPECT_EQ(r["store"]["Money"], 75);
}

// The money is stored at the claim press; the counter only shows it arriving.
TEST(PayoutScenario, TheClaimStoresTheMoneyAtThePress) {
    json s = ClaimScenario();
    Step(s, {{"at", kPlainClaim}, {"press", "buttonLevelEarnGet"}});
    s["until"] = {{"seconds", kPlainClaim + 0.05}};
    json r = RunSim(s);
    EXPECT_EQ(r["store"]["Money"], 75);
    EXPECT_FALSE(r["store"].contains("UnclaimedLevelReward"));
    EXPECT_EQ(Events(r, "analytics", "transaction").size(), 1u);
}

// A game killed between the win and the claim: the level is won ("LastLevel" went up with the
// win) and its plain reward is owed; the next start pays it, and only that start.
TEST(PayoutScenario, AWinNeverClaimedIsPaidAtTheNextStartOnce) {
    json s = ClaimScenario();
    s["until"] = {{"seconds", kClaimBar + 1}};
    json killed = RunSim(s);
    ASSERT_EQ(killed["state"], "Win");
    EXPECT_EQ(killed["store"]["LastLevel"], 1);
    EXPECT_EQ(killed["store"]["Money"], 0);
    EXPECT_EQ(killed["store"]["UnclaimedLevelReward"], 75);

    json store = killed["store"];
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        json r = RunSim({{"store", store},
                         {"resources", {{"Levels/Level 1", ShortLevel()}}},
                         {"until", {{"seconds", 1}}}});
        EXPECT_EQ(r["store"]["Money"], 75);
        EXPECT_EQ(r["money"], 75);
        EXPECT_FALSE(r["store"].contains("UnclaimedLevelReward"));
        EXPECT_EQ(r["store"]["LastLevel"], 1);
        // The start's payment is the plain claim's, with the claim's event; the next start has none.
        const auto transactions = Events(r, "analytics", "transaction");
        if (start == 1) {
            ASSERT_EQ(transactions.size(), 1u) << r["events"].dump(1);
            EXPECT_EQ(transactions[0]["amount"], 75);
            EXPECT_EQ(transactions[0]["balance"], 0);
            EXPECT_EQ(transactions[0]["level"], 2);
            EXPECT_EQ(transactions[0]["source"], "claim_x1");
        } else {
            EXPECT_TRUE(transactions.empty()) << r["events"].dump(1);
        }
        store = r["store"];
    }
}

// A payment stored by a game killed before its transaction event reached the event file (the
// event waits in the store beside the money): the next start sends it, unless the file already
// ends with it (killed after the send, before the store forgot it). Either way once, on the real
// store and event file of a data folder.
TEST(PayoutScenario, APaymentWhoseEventMayBeCutOffIsSentOnceAtTheNextStart) {
    namespace fs = std::filesystem;
    const json fields = {
        {"currency", "money"}, {"level", 2}, {"amount", 75}, {"balance", 0}, {"source", "claim_x1"}};
    json line = {{"t", 11.1}, {"service", "analytics"}, {"type", "transaction"}};
    line.update(fields);
    for (bool alreadySent : {false, true}) {
        SCOPED_TRACE(alreadySent ? "the file ends with the event" : "the event never reached the file");
        const fs::path dir =
            fs::path(::testing::TempDir()) / ("dd_pending_transaction_" + std::to_string(alreadySent));
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            std::ofstream events(dir / "events.jsonl");
            events << R"({"t":2.0,"service":"analytics","type":"level_started","level":1,"params":{}})"
                   << "\n";
            if (alreadySent)
                events << line.dump() << "\n"
                       << R"({"t":11.1,"service":"sound","sound":"Pop"})"
                       << "\n";
        }
        auto parsed = dd::ParseScenario(
            json({{"store", {{"LastLevel", 1}, {"Money", 75}, {"PendingTransaction", fields.dump()}}},
                  {"resources", {{"Levels/Level 1", ShortLevel()}}},
                  {"until", {{"seconds", 0.5}}}})
                .dump());
        ASSERT_TRUE(std::holds_alternative<dd::Scenario>(parsed));
        dd::Scenario sc = std::get<dd::Scenario>(parsed);
        sc.dataDir = dir.string();
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            const json r = json::parse(dd::RunScenario(sc));
            EXPECT_FALSE(r["store"].contains("PendingTransaction"));
            EXPECT_EQ(r["store"]["Money"], 75);
            sc.store.clear();  // the second start finds what the first left
        }
        std::vector<json> sent;
        std::ifstream in(dir / "events.jsonl");
        for (std::string text; std::getline(in, text);) {
            const json e = json::parse(text, nullptr, false);
            if (e.is_object() && e.value("type", "") == "transaction") sent.push_back(e);
        }
        ASSERT_EQ(sent.size(), 1u);
        for (const auto& [key, value] : fields.items()) EXPECT_EQ(sent[0][key], value) << key;
        fs::remove_all(dir);
    }
}

// The fail panel's way on, tapped twice in every frame until the scene reloads, pays R once.
TEST(PayoutScenario, TheFailPanelPaysOnceHoweverOftenItIsTapped) {
    json losing = Level({Enemy(-2, 8, -50), Enemy(0, 8, -50), Enemy(2, 8, -50), Finish(30)}, 90);
    json s = {{"store", {{"LastLevel", 0}, {"Money", 10}}},
              {"firstLoad", false},
              {"resources", {{"Levels/Level 0", losing}}},
              {"script", json::array({{{"at", kPlay}, {"press", "buttonPlay"}}})},
              {"until", {{"reloads", 1}, {"seconds", 30}}}};
    // The popup's try-again grows in after the wait; the fail panel's button follows it.
    TapEveryFrame(s, "levelFailTryAgain", 6, 9);
    TapEveryFrame(s, "buttonResetGame", 6, 12);
    TapEveryFrame(s, "buttonResetGame", 6, 12);
    json r = RunSim(s);
    ASSERT_EQ(r["stoppedBy"], "reloads") << r["warnings"].dump(1);
    ASSERT_EQ(Events(r, "analytics", "level_failed").size(), 1u);
    EXPECT_EQ(r["store"]["Money"], 10 + 75);
}

// Money and level counters stop at the int's limit: a claim at the top of the range pays what is
// left to the limit (and says so), and the level counter does not wrap.
TEST(PayoutScenario, MoneyAndLevelCountersSaturateAtTheLimit) {
    json store = {{"LastLevel", INT_MAX}, {"Money", INT_MAX - 30}};
    // Every upgrade bought already: the autopilot, rich here, would otherwise spend first.
    for (int i = 0; i < 5; ++i) store["upgrade" + std::to_string(i) + "_levelbutton"] = 20;
    json s = {{"store", store},
              {"firstLoad", false},
              // No bonus offer: the last level number is one of its levels, and the bonus level
              // it leads to is not what this test is about.
              {"tuning", {{"Level_Sort", "1"}, {"Level_Loop_StartLevel", 0}, {"BonusOffer_LevelRate", 0}}},
              {"resources", {{"Levels/Level 0", ShortLevel()}}},
              {"autopilot", true},
              {"until", {{"reloads", 1}, {"seconds", 40}}}};
    json r = RunSim(s);
    ASSERT_EQ(r["stoppedBy"], "reloads");
    EXPECT_EQ(r["store"]["LastLevel"], INT_MAX);
    EXPECT_EQ(r["store"]["Money"], INT_MAX);
    auto transactions = Events(r, "analytics", "transaction");
    ASSERT_EQ(transactions.size(), 1u);
    EXPECT_EQ(transactions[0]["amount"], 30) << "the money really paid";
    EXPECT_EQ(Events(r, "analytics", "level_completed").at(0)["level"], INT_MAX);
    for (const json& e : r["events"]) {
        if (e.contains("level")) {
            EXPECT_GE(e["level"].get<long long>(), 0) << e.dump();
        }
    }
}

// Money earned before the first win stays: the first-start rule (no "LastLevel": money 0) runs
// on the real first start only, not on every scene load until a level is won.
TEST(PayoutScenario, MoneyPaidBeforeTheFirstWinIsKept) {
    json losing = Level({Enemy(-2, 8, -50), Enemy(0, 8, -50), Enemy(2, 8, -50), Finish(30)}, 90);
    json first = {{"autopilot", true},
                  {"resources", {{"Levels/Level 0", losing}}},
                  {"until", {{"reloads", 1}, {"seconds", 60}}}};
    json r = RunSim(first);
    ASSERT_EQ(r["stoppedBy"], "reloads");
    first["until"] = {{"seconds", r["time"].get<double>() + 1}};
    r = RunSim(first);
    EXPECT_EQ(r["money"], 75) << "the fail screen's +75, after the reload";
    EXPECT_EQ(r["store"]["Money"], 75);

    // A real first start with money already stored (left by an older build) still starts at 0.
    json fresh = RunSim({{"store", {{"Money", 500}}}, {"until", {{"seconds", 1}}}});
    EXPECT_EQ(fresh["store"]["Money"], 0);
    EXPECT_EQ(fresh["store"]["LastLevel"], 0);
}

// Lifetime play time over three levels and their reloads: the stored total is the time really
// played, and the milestone it crosses is sent.
TEST(PayoutScenario, LifetimePlayTimeSurvivesSceneReloadsAndReachesItsMilestone) {
    json s = {{"store", {{"LastLevel", 4}, {"Money", 0}, {"LifetimePT", 450.0}}},
              {"firstLoad", false},
              {"tuning", {{"Fight_Offer_Status", false}}},
              {"resources",
               {{"Levels/Level 4", ShortLevel()},
                {"Levels/Level 5", ShortLevel()},
                {"Levels/Level 6", ShortLevel()}}},
              {"autopilot", true},
              {"until", {{"reloads", 3}, {"seconds", 120}}}};
    json r = RunSim(s);
    ASSERT_EQ(r["stoppedBy"], "reloads");
    const double played = r["time"];
    ASSERT_GT(played, 30.0) << "three levels take more than the milestone's 30 s";
    EXPECT_NEAR(r["store"]["LifetimePT"].get<double>(), 450 + played, 0.1);
    auto names = CustomNames(r);
    EXPECT_EQ(std::count(names.begin(), names.end(), "timespend8"), 1) << r["events"].dump(1);
    EXPECT_EQ(r["store"]["pt8"], 1);
}

// ---- The revive offer ---------------------------------------------------------------------------

namespace {

// Level 1 with a revive offer at every level end; the offer opens at kReviveOpen, its
// revive button takes presses 1.2 s later and its decline ("NoThanksWaitTime") 2.2 s later.
constexpr double kReviveOpen = 3.8;
constexpr double kRevivePress = kReviveOpen + 2.3;

json ReviveScenario() {
    return {{"store", {{"LastLevel", 0}, {"Money", 0}}},
            {"firstLoad", false},
            {"tuning", {{"Revive_Shown_Rate", 1}}},
            {"resources", {{"Levels/Level 0", ShortLevel()}}},
            {"script", json::array({{{"at", kPlay}, {"press", "buttonPlay"}}})},
            {"until", {{"seconds", 25}}}};
}

// Bullets in flight in any frame from `from` on.
bool FiresAfter(const std::vector<json>& frames, double from) {
    for (const json& f : frames) {
        if (f["time"].get<double>() < from || f["track"].is_null()) continue;
        if (!f["track"]["bullets"].empty()) return true;
    }
    return false;
}

}  // namespace

// One decision per offer, whatever reaches the revive panel: presses every frame, a decline in
// the panel's close tween after a granted ad, a decline while the ad is out. The level is won
// once, and the number does not fire behind the win screens.
TEST(PayoutScenario, ReviveOfferDecidesOnceAndTheNumberStopsFiringBehindTheWin) {
    struct Case {
        const char* name;
        double declineFrom;  // the decline tapped every frame from here for a second; < 0: never
        int revives;
    } cases[] = {
        {"revive tapped every frame", -1, 1},
        {"declined in the close tween of a granted ad", kRevivePress + 0.1, 1},
        {"declined while the ad is out", kRevivePress, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json s = ReviveScenario();
        TapEveryFrame(s, "buttonRevive", kRevivePress, kRevivePress + 2);
        // The decline is taken before the revive's ad answers when both land in one frame.
        if (c.declineFrom >= 0) TapEveryFrame(s, "reviveNoThanksButton", c.declineFrom, c.declineFrom + 1);
        std::vector<json> frames;
        json r = RunSimTraced(s, frames);
        EXPECT_EQ(Events(r, "ads", "requested").size(), 1u);
        auto names = CustomNames(r);
        EXPECT_EQ(std::count(names.begin(), names.end(), "RW_Revive_LevelEnd"), c.revives);
        auto completed = Events(r, "analytics", "level_completed");
        ASSERT_EQ(completed.size(), 1u);
        EXPECT_EQ(r["state"], "Win");
        EXPECT_FALSE(FiresAfter(frames, completed[0]["t"].get<double>() + 2.5))
            << "bullets in flight long after the win";
    }
}

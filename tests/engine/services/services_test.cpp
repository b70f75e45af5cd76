/*
 * Calls the service facades through their static functions and compares what they leave behind:
 * JSON lines, in-memory events, log messages and signal order. The facades share process-wide
 * state, so the base fixture resets services, clock and once-only log keys before a test body
 * runs. A call is recorded in ServiceLog and also passed to an installed backend. Dependency
 * checks and simulated ads finish in Services::Update, so those tests start something, update,
 * then look at the result. The derived fixtures add a temporary directory for the event file and
 * subscribers that note the order of ad signals.
 */
#include "engine/services/services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/debug/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Copies the JSON text out of the in-memory log, so a whole sequence can be compared in one
// expectation, order and count included.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const ServiceEvent& e : ServiceLog::Events()) lines.push_back(e.json);
    return lines;
}

// Opens the file anew on each call, so it sees what has reached the file while the log may still
// hold it open. A file that cannot be opened gives an empty list, because the first getline fails.
std::vector<std::string> ReadFileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Services::Reset();
        // Puts the clock back to zero; tests that begin no frame rely on it when they expect
        // "t":0.0.
        Time::Reset();
        Log::ResetOnceKeys();
    }
    // Handlers in these tests capture the fixture or test locals, so they have to be dropped
    // before another test raises a signal.
    void TearDown() override { Services::Reset(); }
};

// Every kind of event, written as the automation result lists it. The clock stands at a float
// sum (4.6f is 4.59999990...) to show "t" is rounded to the millisecond.
TEST_F(ServicesTest, EachServiceWritesItsEventLine) {
    // The argument is a frame length added to the clock, so after the reset in SetUp the time
    // reads 4.6.
    Time::BeginFrame(4.6f);
    // The call is held back in a function, because the log is cleared just before it is sent.
    struct Case {
        std::function<void()> send;
        std::string json;
    };
    // The whole line is compared, so field order and absent fields count too: level_failed without
    // parameters still writes an empty "params" object, while a crash event has no "type".
    const std::vector<Case> cases = {
        {[] { Analytics::LevelStarted(5, EventParams{}.Add("Level_ID", 5)); },
         R"({"t":4.6,"service":"analytics","type":"level_started","level":5,"params":{"Level_ID":5}})"},
        {[] { Analytics::LevelCompleted(5, EventParams{}.Add("EndValue", 37).Add("GainedMoney", 120)); },
         R"({"t":4.6,"service":"analytics","type":"level_completed","level":5,"params":{"EndValue":37,"GainedMoney":120}})"},
        {[] { Analytics::LevelFailed(6); },
         R"({"t":4.6,"service":"analytics","type":"level_failed","level":6,"params":{}})"},
        {[] { Analytics::Custom("RW_ClaimX3.0", 5); },
         R"({"t":4.6,"service":"analytics","type":"custom","name":"RW_ClaimX3.0","level":5,"params":{}})"},
        {[] { Analytics::Transaction("money", 5, 225, 1009, "claim_x3_reward"); },
         R"({"t":4.6,"service":"analytics","type":"transaction","currency":"money","level":5,"amount":225,"balance":1009,"source":"claim_x3_reward"})"},
        {[] { Analytics::ShowPrivacySettings(); },
         R"({"t":4.6,"service":"analytics","type":"show_privacy_settings"})"},
        {[] { CrashAnalytics::LogEvent("Watched Rewarded", "COUNT", 1); },
         R"({"t":4.6,"service":"crash","name":"Watched Rewarded","params":{"COUNT":1}})"},
        {[] {
             // The value 0.25 is exact in binary, so it prints without a rounding tail.
             CrashAnalytics::LogEvent(
                 "ad_impression",
                 EventParams{}.Add("ad_platform", "Mediation").Add("value", 0.25).Add("currency", "USD"));
         },
         R"({"t":4.6,"service":"crash","name":"ad_impression","params":{"ad_platform":"Mediation","value":0.25,"currency":"USD"}})"},
        {[] { Attribution::TrackEvent("abc123"); }, R"({"t":4.6,"service":"attribution","token":"abc123"})"},
        {[] { Haptics::Play(HapticPreset::RigidImpact); },
         R"({"t":4.6,"service":"haptics","preset":"rigid"})"},
        {[] { ServiceLog::RecordSound("Pop"); }, R"({"t":4.6,"service":"sound","sound":"Pop"})"},
    };
    for (const Case& c : cases) {
        // Starting from an empty log, a size of 1 proves that the call wrote exactly one event.
        // The assertion also stops the test before an empty list is indexed.
        ServiceLog::Clear();
        c.send();
        ASSERT_EQ(ServiceLog::Events().size(), 1u) << c.json;
        EXPECT_EQ(ServiceLog::Events()[0].json, c.json);
        // The stored time is rounded as well as the printed one: 4.6f widened to double is about
        // 4.5999999, too far from 4.6 for this comparison.
        EXPECT_DOUBLE_EQ(ServiceLog::Events()[0].t, 4.6);
    }
}

TEST_F(ServicesTest, EventsKeepTheirOrderAndSummaryFields) {
    Time::BeginFrame(1.0f);
    Analytics::LevelStarted(3, EventParams{}.Add("Level_ID", 3));
    // Adds to the clock: 1.0 + 0.5 gives the 1.5 expected below, and the three events sent after
    // it share that time.
    Time::BeginFrame(0.5f);
    Analytics::Custom("rewarded8", 4);
    Attribution::TrackEvent("tok8xx");
    Haptics::Play(HapticPreset::Success);
    const auto& events = ServiceLog::Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].service, "analytics");
    EXPECT_EQ(events[0].type, "level_started");
    EXPECT_EQ(events[0].level, 3);
    EXPECT_DOUBLE_EQ(events[0].t, 1.0);
    EXPECT_EQ(events[1].type, "custom");
    EXPECT_EQ(events[1].name, "rewarded8");
    EXPECT_EQ(events[1].level, 4);
    EXPECT_DOUBLE_EQ(events[1].t, 1.5);
    // The name field holds the text that identifies the event: the token for attribution, the
    // preset name for haptics.
    EXPECT_EQ(events[2].service, "attribution");
    EXPECT_EQ(events[2].name, "tok8xx");
    EXPECT_EQ(events[3].service, "haptics");
    EXPECT_EQ(events[3].name, "success");
    ServiceLog::Clear();
    EXPECT_TRUE(ServiceLog::Events().empty());
}

// Parameters keep the order they were first added in, whatever their names sort as; adding a key
// again replaces its value in place; each type keeps its JSON type.
TEST_F(ServicesTest, ParamsKeepInsertionOrderAndTypes) {
    EventParams params;
    // Five additions leave four entries, since the second "alpha" replaces 2 with 9 and stays in
    // second place. 1 << 40 is 1099511627776, beyond 32 bits, so a narrowed integer would show in
    // the JSON.
    params.Add("zeta", "text").Add("alpha", 2).Add("mid", 1.5f).Add("alpha", 9).Add("big", int64_t{1} << 40);
    ASSERT_EQ(params.size(), 4u);
    // An int is stored as int64_t; std::get would throw if the variant held another type. Find
    // returns a pointer, null for a key that was not added.
    EXPECT_EQ(std::get<int64_t>(*params.Find("alpha")), 9);
    EXPECT_EQ(params.Find("missing"), nullptr);
    Analytics::Custom("order", 1, params);
    EXPECT_EQ(ServiceLog::Events()[0].json,
              R"({"t":0.0,"service":"analytics","type":"custom","name":"order","level":1,)"
              R"("params":{"zeta":"text","alpha":9,"mid":1.5,"big":1099511627776}})");
}

TEST_F(ServicesTest, TextThatIsNotUtf8IsWrittenNotThrown) {
    // The byte 0xff cannot occur in UTF-8. The check looks just at the text before it, so how the
    // bad byte itself is written stays open.
    ServiceLog::RecordSound(std::string("Po\xff", 3));
    ASSERT_EQ(ServiceLog::Events().size(), 1u);
    EXPECT_NE(ServiceLog::Events()[0].json.find("\"sound\":\"Po"), std::string::npos);
}

TEST_F(ServicesTest, HapticPresetNames) {
    // These names end up in the "preset" field of the haptics lines, so renaming one changes the
    // event output. The impact presets are written without the word "impact".
    const std::vector<std::pair<HapticPreset, std::string>> names = {
        {HapticPreset::Selection, "selection"}, {HapticPreset::Success, "success"},
        {HapticPreset::Warning, "warning"},     {HapticPreset::Failure, "failure"},
        {HapticPreset::LightImpact, "light"},   {HapticPreset::MediumImpact, "medium"},
        {HapticPreset::HeavyImpact, "heavy"},   {HapticPreset::RigidImpact, "rigid"},
        {HapticPreset::SoftImpact, "soft"},
    };
    for (const auto& [preset, name] : names) EXPECT_EQ(HapticPresetName(preset), name);
}

class EventFileTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The test name keeps tests of this fixture apart. The path can repeat from run to run, so
        // leftovers are removed first; the log appends, and old lines would upset the counts.
        dir_ = std::filesystem::temp_directory_path() /
               ("dd_services_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Services are reset before the directory is removed, as some platforms refuse to delete a
        // file that is still open.
        ServicesTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(EventFileTest, AppendsOneLinePerEventAsItHappens) {
    const auto file = dir_ / "events.jsonl";
    {
        // The inner scope closes this stream, so its line is in the file before the log opens it.
        // It must survive as the first line, which shows that the log appends and does not
        // truncate.
        std::ofstream earlier(file);
        earlier << "{\"earlier\":true}\n";
    }
    // Given a directory, the log chooses the file name events.jsonl itself, as the path check
    // below confirms.
    ServiceLog::SetDirectory(dir_.string());
    EXPECT_EQ(ServiceLog::filePath(), file.string());
    Haptics::Play(HapticPreset::SoftImpact);
    // Written before anything closes the file: a run that dies keeps its events.
    EXPECT_EQ(ReadFileLines(file).size(), 2u);
    ServiceLog::RecordSound("Win");
    ServiceLog::Clear();  // memory only
    // Ends the file output. The sound recorded next must not reach the file, which leaves three
    // lines: the earlier one, the haptic and "Win".
    ServiceLog::SetFile("");
    ServiceLog::RecordSound("NotWritten");
    const auto lines = ReadFileLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"earlier\":true}");
    EXPECT_EQ(lines[1], R"({"t":0.0,"service":"haptics","preset":"soft"})");
    EXPECT_EQ(lines[2], R"({"t":0.0,"service":"sound","sound":"Win"})");
}

TEST_F(EventFileTest, UnopenableFileIsReportedOnceAndEventsStayInMemory) {
    Log::Capture capture;
    // The parent directory does not exist, and opening a file for writing does not create it, so
    // the open fails. The capture has to be in place before this call to catch the error.
    ServiceLog::SetFile((dir_ / "no_such_dir" / "events.jsonl").string());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_EQ(ServiceLog::filePath(), "");
    Attribution::TrackEvent("abc123");
    Attribution::TrackEvent("def456");
    EXPECT_EQ(ServiceLog::Events().size(), 2u);
    // Still one message after two more events: the failure is reported when the file is set, not
    // again for each event.
    EXPECT_EQ(capture.lines().size(), 1u);
}

// --- crash-and-analytics dependency check ---

TEST_F(ServicesTest, DependencyCheckCompletesOnTheNextUpdate) {
    std::vector<DependencyStatus> seen;
    // The completion does not run inside this call, so whatever it captures must stay alive until
    // a later update.
    CrashAnalytics::CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        seen.push_back(s);
        // A check started from the completion waits for the following update.
        CrashAnalytics::CheckAndFixDependenciesAsync([&](DependencyStatus s2) { seen.push_back(s2); });
    });
    EXPECT_TRUE(seen.empty());
    Services::Update(0.016f);
    // The nested check was added while this update ran completions. A size of 1 shows that it was
    // not picked up in the same pass.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(DependencyStatusName(seen[0]), "available");
    // The second check was already requested when this is set, yet it reports the new status: the
    // status is read on completion, not at the request.
    CrashAnalytics::SetSimulatedDependencyStatus(DependencyStatus::UnavailableOther);
    Services::Update(0.016f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(DependencyStatusName(seen[1]), "unavailable_other");
    // A completed check is gone, so a further update does not call its handler again.
    Services::Update(0.016f);
    EXPECT_EQ(seen.size(), 2u);
    // The check and the collection switch are not events the game sent.
    EXPECT_TRUE(ServiceLog::Events().empty());
    EXPECT_FALSE(CrashAnalytics::collectionEnabled());
    CrashAnalytics::SetCollectionEnabled(true);
    EXPECT_TRUE(CrashAnalytics::collectionEnabled());
}

// --- backends ---

struct RecordingBackend : AnalyticsBackend, AttributionBackend, HapticsBackend {
    // One list serves the three interfaces, so the order of calls across services is checked as
    // well.
    std::vector<std::string> calls;
    void LevelStarted(int level, const EventParams&) override {
        calls.push_back("start" + std::to_string(level));
    }
    void LevelCompleted(int level, const EventParams&) override {
        calls.push_back("done" + std::to_string(level));
    }
    void LevelFailed(int level, const EventParams&) override {
        calls.push_back("fail" + std::to_string(level));
    }
    // Records the name and the number of parameters: Custom("x", 3, ...) with one parameter
    // becomes "x:1".
    void Custom(std::string_view name, int, const EventParams& p) override {
        calls.push_back(std::string(name) + ":" + std::to_string(p.size()));
    }
    void Transaction(std::string_view currency, int, int amount, int, std::string_view) override {
        calls.push_back(std::string(currency) + std::to_string(amount));
    }
    void ShowPrivacySettings() override { calls.push_back("privacy"); }
    void TrackEvent(std::string_view token) override { calls.push_back("token " + std::string(token)); }
    void Play(HapticPreset preset) override {
        calls.push_back("haptic " + std::string(HapticPresetName(preset)));
    }
};

TEST_F(ServicesTest, InstalledBackendsGetEveryCallAndTheLogStillRecordsIt) {
    RecordingBackend backend;
    // The facades are given the address of a local, so the backend must outlive its installation;
    // the reset further down ends it.
    Analytics::SetBackend(&backend);
    Attribution::SetBackend(&backend);
    Haptics::SetBackend(&backend);
    Analytics::LevelStarted(2);
    Analytics::LevelCompleted(2);
    Analytics::LevelFailed(3);
    Analytics::Custom("x", 3, EventParams{}.Add("a", 1));
    Analytics::Transaction("money", 3, 50, 100, "upgrade0_price");
    Analytics::ShowPrivacySettings();
    Attribution::TrackEvent("abc123");
    Haptics::Play(HapticPreset::HeavyImpact);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"start2", "done2", "fail3", "x:1", "money50",
                                                       "privacy", "token abc123", "haptic heavy"}));
    // A backend is called in addition to the log, not in place of it: eight calls give eight
    // events.
    EXPECT_EQ(ServiceLog::Events().size(), 8u);
    Services::Reset();
    // Sent after the reset, so the backend's list must stay at eight.
    Haptics::Play(HapticPreset::HeavyImpact);
    EXPECT_EQ(backend.calls.size(), 8u);
}

// --- rewarded ads ---

class AdsTest : public ServicesTest {
protected:
    // The base setup has to come first: it resets the services, which drops subscribers, so
    // handlers added before it would be lost.
    void SetUp() override {
        ServicesTest::SetUp();
        RewardedAds::onAdOpened.Subscribe([this] { order.push_back("opened"); });
        // Pushes the outcome's own name, so a test can tell "finished" from "skipped" in the same
        // list as the fixed words.
        RewardedAds::onRewardedResult.Subscribe(
            [this](RewardedOutcome o) { order.push_back(std::string(RewardedOutcomeName(o))); });
        RewardedAds::onImpression.Subscribe([this](const AdImpression& i) { order.push_back("impression"); });
        RewardedAds::onAdClosed.Subscribe([this] { order.push_back("closed"); });
    }
    std::vector<std::string> order;
};

TEST_F(AdsTest, ReadyOnlyAfterInitAndWhileNoAdShows) {
    EXPECT_FALSE(RewardedAds::IsRewardedReady());
    RewardedAds::Init("abc123def", false);
    EXPECT_TRUE(RewardedAds::IsRewardedReady());
    RewardedAds::ShowRewarded();
    // Showing an ad takes readiness away until the update that ends it.
    EXPECT_FALSE(RewardedAds::IsRewardedReady());
    Services::Update(0.016f);
    EXPECT_TRUE(RewardedAds::IsRewardedReady());
    // Initialised and with no ad on screen, the ad source can still report that it has nothing to
    // show.
    RewardedAds::simulated().SetReady(false);
    EXPECT_FALSE(RewardedAds::IsRewardedReady());
}

TEST_F(AdsTest, ZeroLengthAdOpensAtOnceAndEndsOnTheNextUpdateInOrder) {
    RewardedAds::Init("abc123def", false);
    RewardedAds::ShowRewarded();
    EXPECT_EQ(order, (std::vector<std::string>{"opened"}));
    // Zero elapsed time is enough, since an ad of length zero has already run its course.
    Services::Update(0.f);
    // The outcome comes before the close, so a handler for the close can rely on knowing the
    // result. The impression is a signal without a line of its own in the log, while "requested"
    // is a line without a signal.
    EXPECT_EQ(order, (std::vector<std::string>{"opened", "finished", "impression", "closed"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           R"({"t":0.0,"service":"ads","type":"requested"})",
                           R"({"t":0.0,"service":"ads","type":"opened"})",
                           R"({"t":0.0,"service":"ads","type":"finished"})",
                           R"({"t":0.0,"service":"ads","type":"closed"})",
                       }));
    Services::Update(0.016f);
    EXPECT_EQ(order.size(), 4u);
}

// The ad runs on real time: with game time stopped under it (as the game does), it still ends
// after its length of updates.
TEST_F(AdsTest, AdLengthCountsUnscaledUpdateTime) {
    RewardedAds::simulated().SetAdLength(0.5f);
    RewardedAds::Init("abc123def", false);
    // Scaled frame time is now zero, so an ad counting it would not end.
    Time::SetTimeScale(0);
    RewardedAds::ShowRewarded();
    // Two updates reach 0.4 of the 0.5 seconds, so the ad is still open; the third makes 0.6 and
    // closes it.
    for (int i = 0; i < 2; ++i) {
        Time::BeginFrame(0.2f);
        Services::Update(Time::unscaledDeltaTime());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"opened"}));
    Time::BeginFrame(0.2f);
    Services::Update(Time::unscaledDeltaTime());
    EXPECT_EQ(order.back(), "closed");
}

TEST_F(AdsTest, OutcomeQueueRepeatsItsLastEntry) {
    // Four shows against a queue of two give skipped, failed, failed, failed. An empty queue
    // counts as finished.
    const std::vector<std::pair<std::vector<RewardedOutcome>, std::vector<std::string>>> cases = {
        {{RewardedOutcome::Skipped, RewardedOutcome::Failed}, {"skipped", "failed", "failed", "failed"}},
        {{}, {"finished", "finished", "finished", "finished"}},
        {{RewardedOutcome::Finished}, {"finished", "finished", "finished", "finished"}},
    };
    for (const auto& [queue, expected] : cases) {
        SimulatedAdsDef def;
        def.outcomes = queue;
        // Each pass starts afresh: the queue is read from its front, and shownCount is 4 at the
        // end of each case instead of growing to 8 and 12.
        RewardedAds::simulated().Configure(def);
        RewardedAds::Init("abc123def", false);
        std::vector<std::string> outcomes;
        const SubscriptionToken token = RewardedAds::onRewardedResult.Subscribe(
            [&](RewardedOutcome o) { outcomes.push_back(std::string(RewardedOutcomeName(o))); });
        for (size_t i = 0; i < expected.size(); ++i) {
            RewardedAds::ShowRewarded();
            Services::Update(0.016f);
        }
        // The handler refers to a list local to this pass, so it must be removed before that list
        // goes out of scope.
        RewardedAds::onRewardedResult.Unsubscribe(token);
        EXPECT_EQ(outcomes, expected);
        EXPECT_EQ(RewardedAds::simulated().shownCount(), 4);
    }
}

TEST_F(AdsTest, RequestWithoutAReadyAdIsLoggedAndNothingElseHappens) {
    Log::Capture capture;
    RewardedAds::ShowRewarded();  // not initialised
    RewardedAds::Init("abc123def", false);
    RewardedAds::simulated().SetReady(false);
    RewardedAds::ShowRewarded();
    Services::Update(0.016f);
    EXPECT_TRUE(order.empty());
    // The request is logged before readiness is checked, so refused requests leave their line too.
    // The two warnings belong to the uninitialised call and the one with no ad ready.
    EXPECT_EQ(Lines(), (std::vector<std::string>{R"({"t":0.0,"service":"ads","type":"requested"})",
                                                 R"({"t":0.0,"service":"ads","type":"requested"})"}));
    EXPECT_EQ(capture.Count(LogLevel::Warn), 2u);
}

TEST_F(AdsTest, ASecondShowWhileOneIsOnScreenIsIgnored) {
    RewardedAds::simulated().SetAdLength(1.f);
    RewardedAds::Init("abc123def", false);
    Log::Capture capture;
    RewardedAds::ShowRewarded();
    RewardedAds::ShowRewarded();
    // One step as long as the ad ends it. The refused second request is neither queued nor
    // counted, so a single set of signals follows.
    Services::Update(1.f);
    EXPECT_EQ(order, (std::vector<std::string>{"opened", "finished", "impression", "closed"}));
    EXPECT_EQ(RewardedAds::simulated().shownCount(), 1);
    EXPECT_TRUE(capture.Contains("one is showing"));
}

TEST_F(AdsTest, ClosedHandlerMayAskForTheNextAd) {
    RewardedAds::Init("abc123def", false);
    int closed = 0;
    RewardedAds::onAdClosed.Subscribe([&] {
        // Asks again just on the first close; without the count, each close would open another ad.
        if (++closed == 1) RewardedAds::ShowRewarded();
    });
    RewardedAds::ShowRewarded();
    Services::Update(0.f);
    EXPECT_EQ(closed, 1);
    // The first ad no longer counts as showing when the closed handler runs, or the new request
    // would be refused. The new ad, though of length zero, also waits for the next update to end.
    EXPECT_TRUE(RewardedAds::simulated().showing());
    Services::Update(0.f);
    EXPECT_EQ(closed, 2);
}

TEST_F(AdsTest, ImpressionCarriesTheConfiguredValues) {
    SimulatedAdsDef def;
    // The fields are network, instance name, ad unit and revenue. Revenue is left unset to show
    // that it arrives as absent, not as zero.
    def.impression = {"net", "inst", "rewarded_video", std::nullopt};
    def.testMode = true;
    RewardedAds::simulated().Configure(def);
    // Test mode comes from the configuration and can be read before Init.
    EXPECT_TRUE(RewardedAds::IsTestMode());
    RewardedAds::Init("abc123def", false);
    std::vector<AdImpression> seen;
    RewardedAds::onImpression.Subscribe([&](const AdImpression& i) { seen.push_back(i); });
    RewardedAds::ShowRewarded();
    Services::Update(0.f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].network, "net");
    EXPECT_EQ(seen[0].instanceName, "inst");
    EXPECT_EQ(seen[0].adUnit, "rewarded_video");
    EXPECT_FALSE(seen[0].revenue.has_value());
}

TEST_F(AdsTest, ResetDropsSubscribersAndTheConfiguration) {
    RewardedAds::simulated().SetReady(false);
    RewardedAds::Init("abc123def", false);
    Services::Reset();
    EXPECT_FALSE(RewardedAds::simulated().initialized());
    // The ready setting is true by default, but it is separate from IsRewardedReady, which also
    // needs Init and no ad on screen.
    EXPECT_TRUE(RewardedAds::simulated().def().ready);
    // The fixture subscribed to these signals in SetUp, so a count of zero proves that the reset
    // removed its handlers.
    EXPECT_EQ(RewardedAds::onAdOpened.Count(), 0u);
    EXPECT_EQ(RewardedAds::onRewardedResult.Count(), 0u);
}

TEST(RewardedOutcomeTest, NamesRoundTripAndUnknownCodesAreNamedUnknown) {
    for (auto o : {RewardedOutcome::Failed, RewardedOutcome::Skipped, RewardedOutcome::Finished}) {
        EXPECT_EQ(RewardedOutcomeFromName(RewardedOutcomeName(o)), o);
    }
    // The lookup is case-sensitive: "finished" is a known name, "Finished" is not.
    EXPECT_EQ(RewardedOutcomeFromName("Finished"), std::nullopt);
    // No outcome has the value 7, so the name function must cope with codes outside the
    // enumeration.
    EXPECT_EQ(RewardedOutcomeName(static_cast<RewardedOutcome>(7)), "unknown");
}

// A device backend reports through the facade and gets the same log lines and signals.
struct ScriptedBackend : AdsBackend {
    void Init(std::string_view, bool) override {}
    bool IsRewardedReady() const override { return true; }
    // Reports from within the call, so the signals arrive before ShowRewarded returns and no
    // update is needed.
    void ShowRewarded() override {
        RewardedAds::ReportOpened();
        // A code without a named outcome is still passed on, under the name "unknown", so the
        // subscriber gets a result before the close.
        RewardedAds::ReportResult(static_cast<RewardedOutcome>(5));
        RewardedAds::ReportClosed();
    }
};

TEST_F(AdsTest, DeviceBackendReportsThroughTheFacade) {
    ScriptedBackend backend;
    RewardedAds::SetBackend(&backend);
    RewardedAds::ShowRewarded();
    // No "impression" here, because this backend does not report one.
    EXPECT_EQ(order, (std::vector<std::string>{"opened", "unknown", "closed"}));
    // Index 2 follows "requested" and "opened"; the facade writes the request line for an
    // installed backend too.
    EXPECT_EQ(ServiceLog::Events()[2].type, "unknown");
    // Null brings the simulated ads back, and has to be set before the local backend is destroyed.
    RewardedAds::SetBackend(nullptr);
    EXPECT_EQ(&RewardedAds::backend(), &RewardedAds::simulated());
}

}  // namespace
}  // namespace engine

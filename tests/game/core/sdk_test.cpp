// SDK, AdsController and AdImpressionReporter: rewarded-ad outcomes, the counter's milestones,
// the game stopping under an ad, impressions.
#include "game/core/sdk.h"
#include "engine/audio/audio.h"
#include "engine/config/remote_config.h"
#include "engine/services/services.h"
#include "game/core/ad_impression_reporter.h"
#include "game/core/ads_controller.h"
#include "game/core/core.h"
#include "game/core/sdk_settings.h"
#include "tests/game/game_fixture.h"

namespace {

using dd_test::Has;
using engine::RewardedOutcome;
using Halvex::Core::AdImpressionReporter;
using Halvex::Core::AdsController;
using Halvex::Core::CORE;
using Halvex::Core::SDK;

// Drives rewarded ads from the request to their traces. A test builds an SDK, sets what the
// simulated ad service will report, calls ShowAds and steps frames until the outcome arrives. It
// then checks the reply (1 grants the reward, 0 does not), the stored RW_Counter and the lines in
// the shared event log. Later tests add an AdsController, which stops time and sound, or an
// AdImpressionReporter, which logs impressions. Outside test mode the reply comes during a later
// frame, so a Step must stand between the request and the check.
class SdkTest : public dd_test::GameFixture {
protected:
    // The flag is set before EndBuild closes the build, so the component never finishes building
    // with the wrong mode.
    SDK* MakeSdk(bool testMode = false) {
        scene().BeginBuild();
        SDK* sdk = scene().CreateGameObject("SDK")->AddComponent<SDK>();
        sdk->_testMode = testMode;
        scene().EndBuild();
        return sdk;
    }
    // A one-entry list also serves later ads: the eighth-ad test configures Finished once and both
    // of its ads count. With length 0, two frames are enough for the outcome to arrive.
    void Configure(std::vector<RewardedOutcome> outcomes, float length = 0) {
        engine::SimulatedAdsDef def;
        def.outcomes = std::move(outcomes);
        def.adLengthSeconds = length;
        engine::RewardedAds::simulated().Configure(def);
    }
    // Filled in the order the replies arrive. Comparing the whole vector therefore catches a
    // missing reply as well as a double one.
    std::vector<int> replies;
    // The delegate captures the fixture and appends without clearing, so a test that runs several
    // cases has to empty the list itself.
    Halvex::Core::AdsCallDelegate Record() {
        return [this](int v) { replies.push_back(v); };
    }
};

TEST_F(SdkTest, RegistersAndKeepsTheKeyASetting) {
    SDK* sdk = MakeSdk();
    EXPECT_EQ(CORE::SDK.Get(), sdk);
    EXPECT_EQ(sdk->_appKey, Halvex::Core::SdkSettings::BuiltIn(Halvex::Core::SdkSetting::AdAppKey));
    EXPECT_EQ(sdk->_appKey.size(), 9u);
    EXPECT_TRUE(engine::RewardedAds::simulated().initialized());
    // Goes through the events of all services, not just the ad service, so a key that slips into
    // any logged line fails here.
    for (const auto& e : engine::ServiceLog::Events())
        EXPECT_FALSE(Has(e.json, sdk->_appKey)) << "never logged";

    // The override is the setting's name behind "sdk."; an SDK created afterwards takes it instead
    // of the built-in key.
    engine::RemoteConfig::Set("sdk.AdAppKey", "abc123xyz");
    EXPECT_EQ(MakeSdk()->_appKey, "abc123xyz");
}

// The replies are checked before any frame runs, so the grant must happen inside ShowAds. The
// three frames after that show that no ad follows late, and the counter stays 0 because these
// grants are not watched ads.
TEST_F(SdkTest, TestModeGrantsAtOnceWithoutAnAd) {
    SDK* sdk = MakeSdk(true);
    sdk->ShowAds(Record());
    sdk->ShowAds(Record());
    EXPECT_EQ(replies, (std::vector<int>{1, 1}));
    Step(3);
    EXPECT_TRUE(Events("ads").empty());
    EXPECT_TRUE(Events("crash").empty());
    EXPECT_EQ(store().GetInt("RW_Counter"), 0);
}

// A failed ad still replies 1, so the player gets the reward, but only a finished one raises the
// counter and sends "Watched Rewarded". A code outside the named outcomes is treated like a skip.
TEST_F(SdkTest, OutcomesTable) {
    struct Case {
        RewardedOutcome outcome;
        int reply;
        bool counted;
    };
    const Case cases[] = {
        {RewardedOutcome::Failed, 1, false},
        {RewardedOutcome::Skipped, 0, false},
        {RewardedOutcome::Finished, 1, true},
        {static_cast<RewardedOutcome>(7), 0, false},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so each round renews the services and the store
        // itself. Without that the counter would carry over and COUNT would not be 1.
        engine::Services::Reset();
        engine::Store::SetCurrent(engine::Store::OpenInMemory());
        replies.clear();
        SDK* sdk = MakeSdk();
        if (static_cast<int>(c.outcome) <= 2) {
            Configure({c.outcome});
            sdk->ShowAds(Record());
            EXPECT_TRUE(replies.empty()) << "the reply waits for the ad to end";
            Step(2);
        } else {
            // With no ad ready the service reports nothing by itself, yet ShowAds must still have
            // kept the callback, since the direct call below has to reach it.
            engine::RewardedAds::simulated().SetReady(false);
            sdk->ShowAds(Record());
            sdk->OnRewardedResult(c.outcome);  // a code only a device backend could report
        }
        EXPECT_EQ(replies, std::vector<int>{c.reply}) << static_cast<int>(c.outcome);
        EXPECT_EQ(store().GetInt("RW_Counter"), c.counted ? 1 : 0) << static_cast<int>(c.outcome);
        const auto crash = Events("crash");
        EXPECT_EQ(crash.size(), c.counted ? 1u : 0u);
        if (c.counted) {
            EXPECT_TRUE(Has(crash[0], R"("name":"Watched Rewarded","params":{"COUNT":1})")) << crash[0];
        }
        ClearScene();
    }
}

// Silence is the expected result here: neither 0 nor 1 is sent, so a caller cannot count on a
// reply to every request.
TEST_F(SdkTest, NoAdReadyCallsNothingBack) {
    SDK* sdk = MakeSdk();
    engine::RewardedAds::simulated().SetReady(false);
    sdk->ShowAds(Record());
    Step(3);
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(Events("ads").empty()) << "nothing was asked of the service";
}

TEST_F(SdkTest, TheLatestRequestHearsTheOutcome) {
    SDK* sdk = MakeSdk();
    Configure({RewardedOutcome::Finished}, 0.5f);
    std::vector<int> first;
    sdk->ShowAds([&](int v) { first.push_back(v); });
    sdk->ShowAds(Record());  // asked again while the first ad shows: replaces the callback
    // 0.6 s is 36 frames, past the 30 frames of the 0.5 s ad.
    StepSeconds(0.6f);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(replies, std::vector<int>{1});
}

TEST_F(SdkTest, RewardedCounterMilestones) {
    // Events carry the stored level plus one, so 11 here must show up as "level":12 below.
    store().SetInt("LastLevel", 11);
    SDK* sdk = MakeSdk();
    std::vector<int> milestones;
    std::vector<std::string> tokens;
    for (int count = 1; count <= 22; ++count) {
        // Emptied every round so that the events found belong to this count alone. At count 3 the
        // log must hold "rewarded3"; at count 5 it must hold no analytics or attribution event.
        engine::ServiceLog::Clear();
        sdk->SendEvent();
        EXPECT_EQ(store().GetInt("RW_Counter"), count);
        const auto analytics = Events("analytics");
        if (analytics.empty()) {
            EXPECT_TRUE(Events("attribution").empty()) << count;
            continue;
        }
        milestones.push_back(count);
        ASSERT_EQ(analytics.size(), 1u);
        EXPECT_TRUE(
            Has(analytics[0], R"("name":"rewarded)" + std::to_string(count) + R"(","level":12,"params":{})"))
            << analytics[0];
        ASSERT_EQ(Names("attribution").size(), 1u);
        tokens.push_back(Names("attribution")[0]);
    }
    EXPECT_EQ(milestones, (std::vector<int>{3, 4, 8, 15, 20}));
    // std::unique only finds equal neighbours, so the tokens are sorted first. Getting end() back
    // means that no two milestones share a token.
    std::sort(tokens.begin(), tokens.end());
    EXPECT_EQ(std::unique(tokens.begin(), tokens.end()), tokens.end());
}

TEST_F(SdkTest, EighthFinishedAdSendsItsMilestoneAndTheNinthNothing) {
    // Starting at 7, the first ad makes the count 8, which is a milestone, and the second makes it
    // 9, which is not.
    store().SetInt("RW_Counter", 7);
    SDK* sdk = MakeSdk();
    Configure({RewardedOutcome::Finished});
    sdk->ShowAds(Record());
    Step(2);
    EXPECT_EQ(Names("analytics"), (std::vector<std::string>{"rewarded8"}));
    engine::ServiceLog::Clear();
    sdk->ShowAds(Record());
    Step(2);
    EXPECT_TRUE(Events("analytics").empty());
    EXPECT_EQ(store().GetInt("RW_Counter"), 9);
}

TEST_F(SdkTest, GameStandsStillWhileAnAdShows) {
    auto* ads = scene().CreateGameObject("AdsController")->AddComponent<AdsController>();
    SDK* sdk = MakeSdk();
    Configure({RewardedOutcome::Finished}, 1.0f);
    // Time and sound must stop within this call; no frame runs before the two checks below.
    sdk->ShowAds(Record());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(engine::Audio::paused());
    const double before = engine::Time::time();
    StepSeconds(0.5f);
    EXPECT_DOUBLE_EQ(engine::Time::time(), before) << "game time stops under the ad";
    // 30 and 36 frames make 1.1 s, past the ad's 1.0 s. The ad can end while the time scale is 0
    // because the fixture updates the services with unscaled time.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::Audio::paused());
    EXPECT_EQ(replies, std::vector<int>{1});
    EXPECT_EQ(AdsController::instance.Get(), ads);
}

TEST_F(SdkTest, ASecondAdsControllerRemovesItselfAndTheFirstKeepsWorking) {
    auto* first = scene().CreateGameObject("AdsController")->AddComponent<AdsController>();
    Step();
    ClearScene();  // a scene reload: the first one stays
    ASSERT_EQ(AdsController::instance.Get(), first);
    engine::GameObject* second = scene().CreateGameObject("AdsController");
    second->AddComponent<AdsController>();
    // The Ref turns false once the object is destroyed, whereas the raw pointer must not be used
    // after the Step.
    engine::Ref<engine::GameObject> secondRef(second);
    Step();
    EXPECT_FALSE(secondRef) << "removed at the end of its first frame";
    EXPECT_EQ(AdsController::instance.Get(), first);

    SDK* sdk = MakeSdk();
    Configure({RewardedOutcome::Skipped}, 0.2f);
    sdk->ShowAds(Record());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "paused and resumed once, by the first";
    EXPECT_EQ(replies, std::vector<int>{0});
    // This controller stays through scene loads, so ClearScene would not remove it; it is
    // destroyed by hand.
    engine::DestroyImmediate(first->gameObject());
}

TEST_F(SdkTest, ImpressionsGoTwiceToTheCrashService) {
    auto* reporter = scene().CreateGameObject("AdImpressionReporter")->AddComponent<AdImpressionReporter>();
    EXPECT_EQ(AdImpressionReporter::Instance.Get(), reporter);
    EXPECT_FALSE(engine::CrashAnalytics::collectionEnabled());
    Step();
    EXPECT_TRUE(engine::CrashAnalytics::collectionEnabled()) << "after the dependency check";

    SDK* sdk = MakeSdk();
    Configure({RewardedOutcome::Finished});
    engine::ServiceLog::Clear();
    sdk->ShowAds(Record());
    Step(2);
    std::vector<std::string> impressions;
    // A finished ad also logs "Watched Rewarded" to this service, so the lines are filtered. The
    // fragment matches "custom_ad_impression" too, which is how both copies are collected.
    for (const auto& e : Events("crash")) {
        if (Has(e, "ad_impression")) impressions.push_back(e);
    }
    ASSERT_EQ(impressions.size(), 2u);
    // The simulated ads name themselves; the real platform's name is a setting.
    const std::string params =
        R"("params":{"ad_platform":"Simulated","ad_source":"Simulated","ad_unit_name":"Simulated Rewarded",)"
        R"("ad_format":"rewarded_video","value":0.01,"currency":"USD"})";
    EXPECT_TRUE(Has(impressions[0], R"("name":"ad_impression",)" + params)) << impressions[0];
    EXPECT_TRUE(Has(impressions[1], R"("name":"custom_ad_impression",)" + params)) << impressions[1];

    // Set while the SDK and the reporter already exist: the platform name is looked up for each
    // impression, not kept from creation.
    engine::RemoteConfig::Set("sdk.AdPlatform", "ironSource");
    engine::ServiceLog::Clear();
    sdk->ShowAds(Record());
    Step(2);
    bool named = false;
    for (const auto& e : Events("crash")) named |= Has(e, R"("ad_platform":"ironSource")");
    EXPECT_TRUE(named);
    engine::RemoteConfig::Clear();
    engine::DestroyImmediate(reporter->gameObject());
}

TEST_F(SdkTest, AFailedDependencyCheckIsLoggedAndCollectionStillStarts) {
    // The status and the log capture must both be in place before the reporter exists and the
    // frame runs its check.
    engine::CrashAnalytics::SetSimulatedDependencyStatus(engine::DependencyStatus::UnavailableMissing);
    engine::Log::Capture capture;
    auto* reporter = scene().CreateGameObject("AdImpressionReporter")->AddComponent<AdImpressionReporter>();
    Step();
    EXPECT_EQ(capture.Count("unavailable_missing"), 1u);
    EXPECT_TRUE(engine::CrashAnalytics::collectionEnabled());

    // A second reporter (the next scene's) deactivates and removes itself.
    engine::GameObject* second = scene().CreateGameObject("AdImpressionReporter");
    // The second reporter switches itself off while it is being added, before any frame runs, and
    // leaves Instance pointing at the first.
    second->AddComponent<AdImpressionReporter>();
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(AdImpressionReporter::Instance.Get(), reporter);
    engine::DestroyImmediate(reporter->gameObject());
}

}  // namespace

/*
 * Checks the log's path from a formatted line to its readers: the ring of recent lines, the scoped
 * captures and the added sinks. All of these hang off static state, as do the echo switch and the
 * keys already reported once, so a test must start from a known state or put back what it changed.
 */
#include "engine/debug/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class LogTest : public ::testing::Test {
protected:
    // Without this, lines and once-only keys left by earlier tests would change the counts below.
    void SetUp() override {
        Log::ClearRecent();
        Log::ResetOnceKeys();
    }
};

TEST_F(LogTest, FormatsArgumentsAndKeepsLevels) {
    Log::Capture capture;
    Log::Info("loaded {} of {}", 3, "levels");
    Log::Warn("slow frame {:.1f} ms", 41.25);
    Log::Error("missing {}", std::string("GateMaterials/Green"));
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0].text, "loaded 3 of levels");
    EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
    // 41.25 is exact in binary, so one decimal is a true tie, and it rounds to the even digit:
    // 41.2, not 41.3.
    EXPECT_EQ(capture.lines()[1].text, "slow frame 41.2 ms");
    EXPECT_EQ(capture.lines()[1].level, LogLevel::Warn);
    EXPECT_EQ(capture.lines()[2].level, LogLevel::Error);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains("GateMaterials"));
}

TEST_F(LogTest, RingKeepsTheLastLinesOldestFirst) {
    Log::Capture quiet;
    const int total = static_cast<int>(Log::kRecentCapacity) + 37;
    for (int i = 0; i < total; ++i) Log::Info("line {}", i);
    auto recent = Log::RecentLines();
    ASSERT_EQ(recent.size(), Log::kRecentCapacity);
    EXPECT_EQ(recent.front().text, "line 37");
    EXPECT_EQ(recent.back().text, fmt::format("line {}", total - 1));

    Log::ClearRecent();
    Log::Info("after clear");
    recent = Log::RecentLines();
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].text, "after clear");
}

TEST_F(LogTest, ErrorOnceReportsEachKeyOnce) {
    Log::Capture capture;
    for (int i = 0; i < 5; ++i) {
        // The key decides, not the text: i changes the message each time, yet only the first, with
        // 0, is logged.
        Log::ErrorOnce("store:unreadable", "store unreadable ({})", i);
        Log::ErrorOnce("template:Bullet", "missing template Bullet");
    }
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].text, "store unreadable (0)");
    EXPECT_EQ(capture.lines()[1].text, "missing template Bullet");

    Log::ResetOnceKeys();
    Log::ErrorOnce("store:unreadable", "again");
    EXPECT_EQ(capture.lines().size(), 3u);
}

// Each capture turns the echo off and puts back the state it found, and an inner capture does not
// hide lines from the outer one.
TEST_F(LogTest, CapturesNestAndRestoreEcho) {
    Log::SetEchoToStderr(true);
    {
        Log::Capture outer;
        EXPECT_FALSE(Log::echoToStderr());
        {
            Log::Capture inner;
            Log::Warn("seen by both");
            EXPECT_EQ(inner.lines().size(), 1u);
        }
        Log::Warn("seen by outer only");
        EXPECT_EQ(outer.lines().size(), 2u);
    }
    EXPECT_TRUE(Log::echoToStderr());
}

TEST_F(LogTest, SinkMayLogAndRemoveItself) {
    Log::Capture capture;
    // The sink captures id by reference because its value is known only after AddSink returns.
    int id = 0;
    int calls = 0;
    id = Log::AddSink([&](const LogLine& line) {
        ++calls;
        if (line.text == "trigger") {
            // Removed before it logs, the sink does not receive its own "from sink" line, so calls
            // stays at 1.
            Log::RemoveSink(id);
            Log::Info("from sink");
        }
    });
    Log::Info("trigger");
    Log::Info("after");
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[1].text, "from sink");
}

}  // namespace
}  // namespace engine

/*
 * Checks how a Signal delivers calls and keeps its listener list in order while callbacks change
 * it. Each test builds its own signal, subscribes lambdas that write into locals by reference,
 * invokes, and compares what was recorded with the expected sequence. The later tests subscribe,
 * unsubscribe, clear or invoke again from inside a running callback, then invoke once more to see
 * what state the first dispatch left behind.
 */
#include "engine/signal/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(SignalTest, CallsListenersInSubscriptionOrderWithArguments) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> calls;
    signal.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    signal.Subscribe([&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    signal.Invoke(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST(SignalTest, TokensAreDistinctAndOnlyRemoveTheirOwnListener) {
    Signal<> signal;
    int a = 0, b = 0;
    const SubscriptionToken ta = signal.Subscribe([&] { ++a; });
    const SubscriptionToken tb = signal.Subscribe([&] { ++b; });
    EXPECT_NE(ta, 0u);
    EXPECT_NE(ta, tb);
    // An empty listener gets token 0, the same value Unsubscribe refuses below, so 0 can stand for
    // "no subscription".
    EXPECT_EQ(signal.Subscribe(nullptr), 0u);
    EXPECT_TRUE(signal.Unsubscribe(ta));
    EXPECT_FALSE(signal.Unsubscribe(ta));
    EXPECT_FALSE(signal.Unsubscribe(0));
    EXPECT_FALSE(signal.Unsubscribe(9999));
    signal.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(signal.Count(), 1u);
}

// A listener that removes itself, or one further down the list, during a dispatch: neither the
// removed ones nor the list's other members misbehave, and the removal holds afterwards.
TEST(SignalTest, UnsubscribeDuringDispatch) {
    Signal<> signal;
    std::vector<char> calls;
    SubscriptionToken self = 0, later = 0;
    // Both tokens are captured by reference: they are still 0 when this lambda is made and hold
    // their real values by the time Invoke runs it.
    self = signal.Subscribe([&] {
        calls.push_back('s');
        signal.Unsubscribe(self);
        signal.Unsubscribe(later);
    });
    signal.Subscribe([&] { calls.push_back('m'); });
    later = signal.Subscribe([&] { calls.push_back('l'); });
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'s', 'm'}));
    signal.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'s', 'm', 'm'}));
    EXPECT_EQ(signal.Count(), 1u);
}

TEST(SignalTest, SubscribeDuringDispatchStartsWithTheNextOne) {
    Signal<> signal;
    int added = 0;
    int outer = 0;
    signal.Subscribe([&] {
        // Enough subscriptions to force the list to grow while this callback runs.
        if (outer++ == 0) {
            // The guard on outer limits this to the first dispatch; without it the second Invoke
            // would add another 64 and the final counts would not hold.
            for (int i = 0; i < 64; ++i) signal.Subscribe([&] { ++added; });
        }
    });
    signal.Invoke();
    EXPECT_EQ(added, 0);
    // The outer listener plus the 64 new ones: they are on the list already, though none has run.
    EXPECT_EQ(signal.Count(), 65u);
    signal.Invoke();
    EXPECT_EQ(added, 64);
}

TEST(SignalTest, RemovingAListenerAddedInTheSameDispatchDropsIt) {
    Signal<> signal;
    int added = 0;
    signal.Subscribe([&] {
        const SubscriptionToken t = signal.Subscribe([&] { ++added; });
        signal.Unsubscribe(t);
    });
    signal.Invoke();
    signal.Invoke();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(signal.Count(), 1u);
}

TEST(SignalTest, NestedInvokeAndClearDuringDispatch) {
    Signal<int> signal;
    std::vector<int> calls;
    // Invoke(0) records 0, then the nested Invoke(1) records 1 and clears, so neither 101 nor 100
    // is recorded.
    signal.Subscribe([&](int depth) {
        calls.push_back(depth);
        if (depth == 0) signal.Invoke(1);
        if (depth == 1) signal.Clear();
    });
    signal.Subscribe([&](int depth) { calls.push_back(100 + depth); });
    signal.Invoke(0);
    // The nested dispatch cleared the list: the second listener never runs.
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    EXPECT_EQ(signal.Count(), 0u);
    signal.Invoke(0);
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
}  // namespace engine

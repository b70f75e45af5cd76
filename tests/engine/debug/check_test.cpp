// The assert for programming errors: silent when the condition holds, and in every build a stop
// that names the condition and the message when it does not.
#include "engine/debug/check.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckDeathTest, AFalseConditionStopsWithItsMessageATrueOneDoesNothing) {
    int evaluated = 0;
    DD_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(DD_ASSERT(evaluated == 2, "the count is two"),
                 "assertion failed: the count is two \\(evaluated == 2\\)");
}

}  // namespace

#include <gtest/gtest.h>

#include "common/money.h"

TEST(MoneySmoke, RoundCentsHalfUp) { EXPECT_DOUBLE_EQ(common::round_cents(0.125), 0.13); }

#include <gtest/gtest.h>

#include <string>

#include "text/clock.h"
#include "text/text.h"

namespace {

TEST(FindText, Edges) {
  EXPECT_EQ(FindText("", "abc"), 1);
  EXPECT_EQ(FindText("", ""), 0);
  EXPECT_EQ(FindText("bps", ""), 0);
  EXPECT_EQ(FindText("bps", "at 2400 bps"), 9);
}
}  // namespace

// The 64-bit division the compiler's helpers call on a 386, against the
// host's own.
#include "platform/dos/long_division.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

namespace {

TEST(DosDivision, Unsigned) {
  const unsigned long long values[] = {
      0, 1, 2, 3, 7, 9, 10, 0xFFFFFFFFull, 0x100000000ull, 0x100000001ull, 1000000007ull,
      0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFEull, ULLONG_MAX,
  };
  for (unsigned long long n : values) {
    for (unsigned long long d : values) {
      if (d == 0) continue;
      unsigned long long r = 12345;
      EXPECT_EQ(DivideUnsigned64(n, d, r), n / d) << n << " / " << d;
      EXPECT_EQ(r, n % d) << n << " % " << d;
    }
  }
  std::mt19937_64 random(1993);
  for (int i = 0; i < 20000; ++i) {
    unsigned long long n = random() >> (random() % 64);
    unsigned long long d = random() >> (random() % 64);
    if (d == 0) continue;
    unsigned long long r = 0;
    ASSERT_EQ(DivideUnsigned64(n, d, r), n / d) << n << " / " << d;
    ASSERT_EQ(r, n % d) << n << " % " << d;
  }
}

TEST(DosDivision, SignedRoundsTowardZero) {
  const long long values[] = {
      0, 1, -1, 2, -2, 7, -7, 10, -10, 1000000007, -1000000007, INT_MAX, INT_MIN,
      LLONG_MAX, LLONG_MIN + 1, LLONG_MIN,
  };
  for (long long n : values) {
    for (long long d : values) {
      if (d == 0 || (n == LLONG_MIN && d == -1)) continue;  // no answer in C++ either
      long long r = 12345;
      EXPECT_EQ(DivideSigned64(n, d, r), n / d) << n << " / " << d;
      EXPECT_EQ(r, n % d) << n << " % " << d;
    }
  }
  // The decimal digits of the most negative count, as the core makes them.
  long long r = 0;
  EXPECT_EQ(DivideSigned64(LLONG_MIN, 10, r), LLONG_MIN / 10);
  EXPECT_EQ(r, -8);
}

}  // namespace

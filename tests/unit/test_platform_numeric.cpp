// The program's own rounding and wave functions against the maths
// library's, on the values where they are easy to get wrong: halves,
// negatives, signed zeros, the edge of the whole numbers, NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/numeric.h"

namespace {

const std::vector<double>& Values() {
  // Built once, on the first call. 0.49999999999999994 is the largest double below a half: adding
  // 0.5 and taking the floor would give 1 instead of 0. 4503599627370495.5 is the largest double
  // that still has a fraction.
  static const std::vector<double> values = {0.0,   -0.0,  0.5,   -0.5,  1.5,    -1.5,   2.5,     -2.5,
                                             0.49999999999999994, -0.49999999999999994, 1e-300, -1e-300,
                                             7.0,   -7.0,  123.456, -123.456, 4503599627370495.5, -4503599627370495.5,
                                             4503599627370496.0, 9007199254740993.0, 1e300, -1e300,
                                             std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity()};
  return values;
}

void ExpectSame(double ours, double theirs, double x) {
  // 0.0 == -0.0 holds, so the sign is compared on its own. NaN equals nothing, not even itself,
  // and therefore gets separate checks.
  EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << x;
  EXPECT_EQ(ours, theirs) << x;
}

TEST(Numeric, FloorAndHalfEvenRoundingMatchTheLibrary) {
  for (const double x : Values()) {
    ExpectSame(platform::Floor(x), std::floor(x), x);
    // In the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2 and
    // 1.5 also gives 2.
    ExpectSame(platform::RoundHalfEven(x), std::nearbyint(x), x);
  }
  EXPECT_TRUE(std::isnan(platform::Floor(std::nan(""))));
  EXPECT_TRUE(std::isnan(platform::RoundHalfEven(std::nan(""))));
}

TEST(Numeric, HalfAwayRoundingAndSquareRootMatchTheLibrary) {
  for (const double x : Values()) {
    // lround must fit its result into a long, which 1e300 and the infinities cannot.
    if (std::fabs(x) < 1e15) {
      EXPECT_EQ(platform::RoundHalfAway(x), std::lround(x)) << x;
    }
    // -0.0 passes this test, and its root must be -0.0 again.
    if (x >= 0) ExpectSame(platform::SquareRoot(x), std::sqrt(x), x);
  }
}

TEST(Numeric, SineAndSemitonesAreWithinATrillionth) {
  for (double x = -1000; x <= 1000; x += 0.37) EXPECT_NEAR(platform::Sine(x), std::sin(x), 1e-12) << x;
  for (const double x : {0.0, 3.14159265358979323846 / 2, -3.14159265358979323846 / 2, 3.14159265358979323846})
    EXPECT_NEAR(platform::Sine(x), std::sin(x), 1e-15) << x;
  EXPECT_EQ(platform::Sine(std::nan("")), 0);
  for (int n = -60; n <= 60; ++n) {
    const double exact = std::pow(2.0, n / 12.0);
    // The tolerance grows with the ratio: n = 60 gives 32, so 3.2e-11 is allowed.
    EXPECT_NEAR(platform::SemitoneRatio(n), exact, 1e-12 * exact) << n;
  }
}

}  // namespace

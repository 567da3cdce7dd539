#pragma once
// The few rounding and wave functions the program needs, on the processor
// alone: with them the program does without the shared maths library,
// which cost a third of a megabyte of resident memory and a library more
// to load at every start for eight functions.
#include <cmath>  // the builtins fabs, copysign, isnan
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// 2^52: doubles from here on are whole numbers.
inline constexpr double kWholeFrom = 4503599627370496.0;

// The largest whole number not above x (floor).
inline double Floor(double x) {
  if (!(std::fabs(x) < kWholeFrom)) return x;  // NaN, infinities, whole already
  const double t = static_cast<double>(static_cast<std::int64_t>(x));
  return std::copysign(t > x ? t - 1 : t, x);
}

// x rounded to the nearest whole number, halves to the even one
// (nearbyint in the default rounding mode).
inline double RoundHalfEven(double x) {
  if (!(std::fabs(x) < kWholeFrom)) return x;
  const double big = std::copysign(kWholeFrom, x);
  return std::copysign((x + big) - big, x);
}

// x rounded to the nearest whole number, halves away from zero (lround),
// for values well inside the range of a long.
inline long RoundHalfAway(double x) {
  const double a = std::fabs(x);
  double t = Floor(a);
  if (a - t >= 0.5) t += 1;
  return static_cast<long>(std::copysign(t, x));
}

// The square root of x >= 0.
inline double SquareRoot(double x) {
#if defined(__SSE2__)
  return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
  return std::sqrt(x);
#endif
}

// The sine of x (radians), within 1e-12 of the exact value for |x| up to
// about 1e6: x brought into [-pi/2, pi/2] and a series of 12 terms.
inline double Sine(double x) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kTwoPi = 2 * kPi;
  if (std::isnan(x) || std::fabs(x) > 1e9) return 0;
  x -= kTwoPi * Floor(x / kTwoPi + 0.5);  // [-pi, pi]
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 12; ++n) {
    term *= -x2 / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

// 2 to the power of n / 12: the ratio of n semitones.
inline double SemitoneRatio(int n) {
  static constexpr double kRatios[12] = {1.0,
                                         1.0594630943592953,
                                         1.122462048309373,
                                         1.189207115002721,
                                         1.2599210498948732,
                                         1.3348398541700344,
                                         1.4142135623730951,
                                         1.4983070768766815,
                                         1.5874010519681994,
                                         1.681792830507429,
                                         1.7817974362806785,
                                         1.8877486253633868};
  int octave = n >= 0 ? n / 12 : -((11 - n) / 12);
  double ratio = kRatios[n - 12 * octave];
  for (; octave > 0; --octave) ratio *= 2;
  for (; octave < 0; ++octave) ratio /= 2;
  return ratio;
}

}  // namespace platform

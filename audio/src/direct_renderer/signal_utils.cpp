/*
 * Converts doubles to 32-bit integers with saturation and chooses FFT lengths.
 */
#include "direct_renderer/signal_utils.h"

#include <cmath>

namespace KyxHQ {

std::int32_t roundToInt(double x) {
  // The negated comparison also catches NaN, which gives 0.
  if (!(x > -2147483648.0)) return x != x ? 0 : INT32_MIN;
  if (x >= 2147483648.0) return INT32_MAX;
  return std::int32_t(std::round(x));
}

std::int32_t nextFFTSize(std::int32_t n) {
  if (n > 0 && (n & (n - 1)) == 0) return n;
  static constexpr std::int32_t kSizes[] = {32, 64, 96, 128, 160, 192, 256, 288, 320, 384, 480, 512, 576, 640, 768, 800, 864, 960};
  // Zero and negative n get 32; 1000 passes the table and gets 1024.
  for (std::int32_t size : kSizes)
    if (size >= n) return size;
  std::int32_t size = 1024;
  while (size < n && size < (1 << 30)) size *= 2;
  return size;
}

}  // namespace KyxHQ

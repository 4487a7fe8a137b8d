/*
 * Designs and runs four one-pole, one-zero filters side by side; design replaces a lane's
 * coefficients but keeps its history, which clearState resets.
 */
#include "direct_renderer/first_order_filter.h"

#include <algorithm>

namespace KyxHQ {

void FirstOrderFilter4::design(int lane, std::int32_t type, float amount) {
  const float x = std::clamp(amount, 0.0f, 1.0f), y = 1 - x;
  types[lane] = type;
  switch (type) {
    case 1: {
      // Unity gain at DC for amounts below 1, falling to c² at Nyquist: amount 0.5 gives y² = 0.25
      // and c = 0.143. Amount 0 passes the input through.
      const float c = y * y / (2 - y * y);
      a1[lane] = y * y - 1;
      b0[lane] = c;
      b1[lane] = c * (1 - y * y);
      break;
    }
    case 2: {
      // Unity gain at Nyquist; for a non-zero amount DC is blocked, because b0 and b1 cancel.
      const float c = (2 - x * x) / 2;
      a1[lane] = x * x - 1;
      b0[lane] = c;
      b1[lane] = -c;
      break;
    }
    case 3:
      b0[lane] = a1[lane] = y / (x + 1);
      b1[lane] = 1;
      break;
    default:
      b0[lane] = 1;
      b1[lane] = a1[lane] = 0;
      types[lane] = 0;
  }
}

void FirstOrderFilter4::clearState() {
  std::fill(x1, x1 + 4, 0.0f);
  std::fill(y1, y1 + 4, 0.0f);
}

void FirstOrderFilter4::process(float* frames, std::int32_t count) {
  if (!types[0] && !types[1] && !types[2] && !types[3]) return;
  for (std::int32_t n = 0; n < count; ++n) {
    float* f = frames + 4 * n;
    for (int lane = 0; lane < 4; ++lane) {
      const float y = b0[lane] * f[lane] + b1[lane] * x1[lane] - a1[lane] * y1[lane];
      x1[lane] = f[lane];
      y1[lane] = y;
      f[lane] = y;
    }
  }
}

}  // namespace KyxHQ

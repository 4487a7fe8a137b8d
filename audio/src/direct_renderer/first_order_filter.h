#pragma once

#include <cstdint>

namespace KyxHQ {

// Four independent first-order sections y = b0·x + b1·x1 − a1·y1 over interleaved
// four-lane frames. Lane type 1 is a near-field shelf, 2 a high shelf, 3 an
// all-pass; type 0 passes the lane through.
struct FirstOrderFilter4 {
  float b0[4] = {1, 1, 1, 1};
  float b1[4] = {};
  float a1[4] = {};
  float x1[4] = {};
  float y1[4] = {};
  std::int32_t types[4] = {};

  void design(int lane, std::int32_t type, float amount);
  void clearState();
  void process(float* frames, std::int32_t count);
};

}  // namespace KyxHQ

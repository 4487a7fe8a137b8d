#pragma once

#include <cstdint>
#include <vector>

namespace animation {

class Pose;

// One byte per joint and per float channel; nonzero means included.
class PoseMask {
 public:
  PoseMask() = default;
  PoseMask(std::vector<std::uint8_t> joints, std::vector<std::uint8_t> floats)
      : jointMask(std::move(joints)), floatMask(std::move(floats)) {}
  PoseMask(std::int32_t jointCount, std::int32_t floatCount)
      : jointMask(static_cast<std::size_t>(jointCount < 0 ? 0 : jointCount), 0),
        floatMask(static_cast<std::size_t>(floatCount < 0 ? 0 : floatCount), 0) {}

  // Every masked entry of the pose becomes a zero transform (zero scale) or 0 and is
  // marked set; false when the mask does not fit the pose.
  bool setZeroEntries(Pose& pose) const;
  // 1 where a byte was 0, 0 elsewhere.
  void invert();

  std::vector<std::uint8_t> jointMask;
  std::vector<std::uint8_t> floatMask;
};

}  // namespace animation

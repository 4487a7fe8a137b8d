#pragma once

#include <cstdint>

namespace kyxa {

class Random;
struct PointEntry;
struct PropagationSnapshot;

// The last 15 ray hits on each of the six axis sides around an object (-x, +x, -y,
// +y, -z, +z): direction, coordinate along the side's axis, reflectance, scattering.
struct RoomHitHistory {
  static constexpr std::uint32_t kPerSide = 15;
  static constexpr std::uint32_t kRecordFloats = 12;

  // The median coordinate of a side's records (the upper middle for an even count);
  // -FLT_MAX for an empty positive side, FLT_MAX for an empty negative one.
  float median(std::uint32_t side);

  float records[6][kPerSide][kRecordFloats] = {};
  std::uint32_t order[6][kPerSide] = {};
  std::uint32_t next[6] = {};
  std::uint32_t count[6] = {};
  bool started = false;
};

// The estimated room around a source or listener.
struct RoomEstimate {
  float minimum[4] = {0, 0, 0, 0};
  float maximum[4] = {0, 0, 0, 0};
  float reflectance[4] = {0, 0, 0, 0};
  float scattering[4] = {0, 0, 0, 0};
  RoomHitHistory history;
  std::uint32_t stratum = 0;  // the next icosahedron face
};

// Casts stratified rays from the entry (20 on the first call, then 1), keeps the
// hits per side and blends the box of the side medians, clipped to hold the
// object's bounds, and the hits' mean reflectance and scattering into the estimate
// with the weight 0.01^(dt / 3) for the old value.
void updateRoomEstimate(const PointEntry& entry, const float boundsMin[4], const float boundsMax[4],
                        const PropagationSnapshot& snapshot, Random& random, float dt, RoomEstimate& estimate);

}  // namespace kyxa

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace animation {

// Joint and float-channel names of a hierarchy, their hash tables and the table of
// retarget joint types (0 to 63).
class HierarchyIndexer {
 public:
  static constexpr std::int32_t kRetargetTypeCount = 64;

  HierarchyIndexer(std::vector<std::string> joints, std::vector<std::string> floats);

  std::int32_t findJointIndexByHash(std::uint64_t hash) const;
  std::int32_t findFloatIndexByHash(std::uint64_t hash) const;
  std::int32_t findJointIndex(std::string_view name) const;
  std::int32_t findFloatIndex(std::string_view name) const;
  // Largest float index in the table plus one.
  std::int32_t floatTableSize() const;

  // -1 for a type outside 0..63 or one that maps to no joint.
  std::int32_t getRetargetJointIndex(std::int32_t jointType) const;
  void setRetargetJointIndex(std::int32_t jointIndex, std::int32_t jointType);

  std::array<std::int32_t, kRetargetTypeCount> retargetJointIndices;
  std::vector<std::string> jointNames;
  std::vector<std::string> floatNames;
  std::unordered_map<std::uint64_t, std::int32_t> jointNameIndex;
  std::unordered_map<std::uint64_t, std::int32_t> floatNameIndex;
  bool hasRetargetInfo = false;
};

}  // namespace animation

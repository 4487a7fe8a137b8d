/*
 * Turns joint and float-channel names into indices through two hash tables built once in the
 * constructor. Lookups by name hash the text and go on to the lookups by hash, so both routes give
 * the same answer, and -1 stands for not found. The retarget table is separate: it starts empty
 * and is filled entry by entry through the setter.
 */
#include "animation/hierarchy_indexer.h"

#include "animation/hash_name.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

std::unordered_map<std::uint64_t, std::int32_t> indexNames(const std::vector<std::string>& names) {
  std::unordered_map<std::uint64_t, std::int32_t> table;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Assignment overwrites, so for a repeated name the last index wins: {"a", "b", "a"} maps "a"
    // to 2.
    table[hashName(names[i])] = static_cast<std::int32_t>(i);
  }
  return table;
}

std::int32_t lookUp(const std::unordered_map<std::uint64_t, std::int32_t>& table, std::uint64_t hash) {
  auto found = table.find(hash);
  return found == table.end() ? -1 : found->second;
}

}  // namespace

HierarchyIndexer::HierarchyIndexer(std::vector<std::string> joints, std::vector<std::string> floats)
    : jointNames(std::move(joints)), floatNames(std::move(floats)) {
  // The array has no initialiser of its own, and 0 would be a valid joint, so unmapped types need
  // -1.
  retargetJointIndices.fill(-1);
  jointNameIndex = indexNames(jointNames);
  floatNameIndex = indexNames(floatNames);
}

std::int32_t HierarchyIndexer::findJointIndexByHash(std::uint64_t hash) const { return lookUp(jointNameIndex, hash); }
std::int32_t HierarchyIndexer::findFloatIndexByHash(std::uint64_t hash) const { return lookUp(floatNameIndex, hash); }
std::int32_t HierarchyIndexer::findJointIndex(std::string_view name) const { return findJointIndexByHash(hashName(name)); }
std::int32_t HierarchyIndexer::findFloatIndex(std::string_view name) const { return findFloatIndexByHash(hashName(name)); }

std::int32_t HierarchyIndexer::floatTableSize() const {
  // Starting at -1 makes an empty table give 0.
  std::int32_t largest = -1;
  for (const auto& [hash, index] : floatNameIndex) largest = std::max(largest, index);
  return largest + 1;
}

std::int32_t HierarchyIndexer::getRetargetJointIndex(std::int32_t jointType) const {
  // This logs and carries on; before the first accepted set the lookup below still gives -1.
  if (!hasRetargetInfo) {
    KYX_LOG_AS(logger::Level::Critical, "HierarchyIndexer",
            "Trying to get retargeting info but none has been set. Either the index was incorrectly "
            "accessed by a jointType or the retarget config was not loaded for this hierarchy correctly.");
  }
  // The unsigned cast covers both ends in one test: -1 becomes 4294967295 and is refused like 64.
  if (static_cast<std::uint32_t>(jointType) >= kRetargetTypeCount) return -1;
  return retargetJointIndices[static_cast<std::size_t>(jointType)];
}

void HierarchyIndexer::setRetargetJointIndex(std::int32_t jointIndex, std::int32_t jointType) {
  if (static_cast<std::uint32_t>(jointType) >= kRetargetTypeCount) return;
  retargetJointIndices[static_cast<std::size_t>(jointType)] = jointIndex;
  hasRetargetInfo = true;
}

}  // namespace animation

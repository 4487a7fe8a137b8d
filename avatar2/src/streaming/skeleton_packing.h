#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "streaming/skeleton_encoding.h"

namespace animation {
class Hierarchy;
}
namespace asset {
class ModelAnimationHierarchy;
}

namespace avatar::streaming {

struct JointPacking {
  std::string_view name;  // the hierarchy's text
  std::int32_t jointIndex = -1;
  glm::vec4 referenceTranslation{0.0f};
  glm::vec4 twistAxis{0.0f};
  std::array<JointLodModes, kNumRecordingLods> modes{};
};

// The recipe a pose of one hierarchy is written and read by, joint by joint and
// channel by channel; its hash names it in every packet.
struct SkeletonPacking {
  std::uint32_t hash() const { return packingHash; }
  // Tells a hash collision from a repeated packing.
  bool operator==(const SkeletonPacking& other) const;

  std::uint16_t hierarchyVersion = 0;
  std::vector<JointPacking> joints;
  std::vector<std::string_view> floatNames;
  std::vector<std::int32_t> floatIndices;
  std::vector<ParameterEncoding> floatModes;
  std::array<std::vector<PackFloat>, kNumRecordingLods> lodFloatModes;
  std::shared_ptr<const animation::Hierarchy> hierarchy;
  std::shared_ptr<const ::asset::ModelAnimationHierarchy> hierarchyItem;
  std::uint32_t packingHash = 0;
};

// The hash chain over the version, the joints, the channels and the hierarchy's default pose.
std::uint32_t computePackingHash(const SkeletonPacking& packing);

SkeletonPacking buildSkeletonPacking(const std::shared_ptr<const animation::Hierarchy>& hierarchy,
                                     const ISkeletonEncodingDef& encoding);
SkeletonPacking buildSkeletonPacking(const std::shared_ptr<const ::asset::ModelAnimationHierarchy>& item,
                                     const ISkeletonEncodingDef& encoding);

}  // namespace avatar::streaming

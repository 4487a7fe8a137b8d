/*
 * Joins a hierarchy's joint and channel names with their encodings into a packing, and gives that
 * packing a hash and an equality test. Building goes in order: joints, channels, per-level mode
 * lists, and the hash last, because it reads the finished joints and channels. Equality also
 * compares what the hash leaves out, such as the joint and channel indices.
 */
#include "streaming/skeleton_packing.h"

#include <xxhash.h>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "assets/animation_items.h"

namespace avatar::streaming {
namespace {

// Each add seeds XXH32 with the value so far, so the result depends on the order of the pieces and
// on where they are cut. Merging two adds into one would change the hash of the same packing.
class HashChain {
 public:
  void add(const void* bytes, std::size_t size) { value_ = XXH32(bytes, size, value_); }
  void add(std::string_view text) { add(text.data(), text.size()); }
  // Reads three floats in a row from the address of x; w stays out of the hash.
  void addXyz(const float* lanes) { add(lanes, 3 * sizeof(float)); }
  template <typename Byte>
  void addEachByte(const Byte* bytes, std::size_t count) {
    // One link per byte: three modes make three chained hashes, not one hash of three bytes.
    for (std::size_t i = 0; i < count; ++i) add(&bytes[i], 1);
  }
  std::uint32_t value() const { return value_; }

 private:
  std::uint32_t value_ = 0;
};

// Differs only when one is less than or greater than the other, so NaN matches anything.
bool lanesDiffer(const glm::vec4& a, const glm::vec4& b) {
  // Like the hash, this ignores w. Unlike it, it compares values and not bytes: 0.0 and -0.0 are
  // equal here but hash differently.
  for (int lane = 0; lane < 3; ++lane) {
    if (a[lane] < b[lane] || a[lane] > b[lane]) return true;
  }
  return false;
}

bool sameModes(const JointPacking& a, const JointPacking& b) {
  for (std::size_t lod = 0; lod < a.modes.size(); ++lod) {
    const auto& x = a.modes[lod];
    const auto& y = b.modes[lod];
    if (x.translation != y.translation || x.rotation != y.rotation || x.scale != y.scale) return false;
  }
  return true;
}

bool sameJoint(const JointPacking& a, const JointPacking& b) {
  return a.name == b.name && a.jointIndex == b.jointIndex &&
         !lanesDiffer(a.referenceTranslation, b.referenceTranslation) && !lanesDiffer(a.twistAxis, b.twistAxis) &&
         sameModes(a, b);
}

}  // namespace

// Peers must get the same number for the same packing, so the order of fields, the piece sizes and
// the choice of fields are all part of the format.
std::uint32_t computePackingHash(const SkeletonPacking& packing) {
  HashChain chain;
  chain.add(&packing.hierarchyVersion, sizeof packing.hierarchyVersion);
  for (const auto& joint : packing.joints) {
    chain.add(joint.name);
    chain.addXyz(&joint.referenceTranslation.x);
    chain.addXyz(&joint.twistAxis.x);
    for (const auto& modes : joint.modes) {
      const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(modes.translation),
                                     static_cast<std::uint8_t>(modes.rotation),
                                     static_cast<std::uint8_t>(modes.scale)};
      chain.addEachByte(bytes, 3);
    }
  }
  for (std::size_t channel = 0; channel < packing.floatNames.size(); ++channel) {
    chain.add(packing.floatNames[channel]);
    chain.addEachByte(packing.floatModes[channel].data(), packing.floatModes[channel].size());
  }
  // Without a default pose the chain ends at the channels.
  if (packing.hierarchy != nullptr && packing.hierarchy->defaultPose != nullptr) {
    for (const auto& transform : packing.hierarchy->defaultPose->jointTransforms) {
      chain.addXyz(&transform.scale.x);
      // Copied lane by lane to fix the order x, y, z, w, since glm's own storage order for
      // quaternions depends on its configuration.
      const float rotation[4] = {transform.rotation.x, transform.rotation.y, transform.rotation.z,
                                 transform.rotation.w};
      chain.add(rotation, sizeof rotation);
      chain.addXyz(&transform.translation.x);
    }
  }
  return chain.value();
}

// lodFloatModes is not compared because the builder derives it from floatIndices and floatModes,
// which are; hierarchyItem is not compared either.
bool SkeletonPacking::operator==(const SkeletonPacking& other) const {
  if (hierarchyVersion != other.hierarchyVersion || joints.size() != other.joints.size()) return false;
  for (std::size_t i = 0; i < joints.size(); ++i) {
    if (!sameJoint(joints[i], other.joints[i])) return false;
  }
  if (floatNames != other.floatNames || floatIndices != other.floatIndices || floatModes != other.floatModes ||
      packingHash != other.packingHash)
    return false;
  // With a null on either side, the two are equal only if both are null.
  if (hierarchy == nullptr || other.hierarchy == nullptr) return hierarchy == other.hierarchy;
  return hierarchy->isSameHierarchy(*other.hierarchy);
}

SkeletonPacking buildSkeletonPacking(const std::shared_ptr<const animation::Hierarchy>& hierarchy,
                                     const ISkeletonEncodingDef& encoding) {
  SkeletonPacking packing;
  // The packing's names are views of the hierarchy's text, so this shared pointer must live as
  // long as they do.
  packing.hierarchy = hierarchy;
  // A null hierarchy gives an empty packing whose hash stays 0, as computePackingHash is not run.
  if (hierarchy == nullptr) return packing;
  packing.hierarchyVersion = hierarchy->version;
  const auto& jointNames = hierarchy->indexer.jointNames;
  packing.joints.reserve(jointNames.size());
  for (const auto& name : jointNames) {
    const JointEncoding joint = encoding.getJointEncoding(name);
    // The values must follow the declaration order of JointPacking. The order of the names sets
    // the order of joints in a packet, while the looked-up index says where the transform sits in
    // a pose.
    packing.joints.push_back(
        {name, hierarchy->findJointIndex(name), joint.referenceTranslation, joint.twistAxis, joint.modes});
  }
  for (const auto& name : hierarchy->indexer.floatNames) {
    // The three channel vectors grow together, so one position means the same channel in each.
    packing.floatNames.emplace_back(name);
    packing.floatIndices.push_back(hierarchy->findFloatIndex(name));
    packing.floatModes.push_back(encoding.getParameterEncoding(name));
  }
  // Regroups the modes by level so that the serializer can scan one flat list for runs. Indices
  // {0, 1, -1} over level modes {Half, Float, Linear7} give {Half, Float, None}: an unknown
  // channel still takes a slot, which keeps each list as long as floatNames.
  for (std::size_t lod = 0; lod < packing.lodFloatModes.size(); ++lod) {
    auto& modes = packing.lodFloatModes[lod];
    modes.reserve(packing.floatIndices.size());
    for (const std::int32_t index : packing.floatIndices) {
      const bool known = index >= 0 && static_cast<std::size_t>(index) < packing.floatModes.size();
      modes.push_back(known ? packing.floatModes[static_cast<std::size_t>(index)][lod] : PackFloat::None);
    }
  }
  packing.packingHash = computePackingHash(packing);
  return packing;
}

SkeletonPacking buildSkeletonPacking(const std::shared_ptr<const ::asset::ModelAnimationHierarchy>& item,
                                     const ISkeletonEncodingDef& encoding) {
  SkeletonPacking packing = buildSkeletonPacking(item != nullptr ? item->hierarchy() : nullptr, encoding);
  // Set after the hash is computed, which does not cover it.
  packing.hierarchyItem = item;
  return packing;
}

}  // namespace avatar::streaming

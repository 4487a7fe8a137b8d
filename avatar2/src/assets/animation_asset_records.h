#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace animation {

struct Clip;
class Hierarchy;

// What the host reads of a clip: plain values and texts that point into the clip.
struct ClipAssetRecord {
  std::uint32_t assetId = 0;
  const char* name = nullptr;
  const char* hierarchyName = nullptr;
  std::uint64_t hierarchyVersion = 0;
  std::int32_t numJoints = 0;
  std::int32_t numFloats = 0;
  std::int32_t numFrames = 0;
  float frameTime = 0.0f;
  std::uint8_t looping = 0;
  std::uint8_t additive = 0;
};
static_assert(sizeof(ClipAssetRecord) == 56, "the host's clip record is 56 bytes");

// A shared clip together with its host record.
class AnimationClipAsset {
 public:
  explicit AnimationClipAsset(std::unique_ptr<Clip> owned);
  void setAssetId(std::uint32_t assetId) { record_.assetId = assetId; }
  // The clip keeps its identity; the record is filled again from the new content.
  void replaceContent(Clip content);

  const std::shared_ptr<const Clip>& clip() const { return shared_; }
  const ClipAssetRecord& record() const { return record_; }

 private:
  void fillRecord();

  std::shared_ptr<Clip> clip_;
  std::shared_ptr<const Clip> shared_;
  ClipAssetRecord record_;
};

// What the host reads of a hierarchy. The tables belong to the asset that made the
// record; the texts they point to belong to the hierarchy.
struct HierarchyAssetRecord {
  std::uint32_t assetId = 0;
  const char* name = nullptr;
  std::uint16_t version = 0;
  std::int32_t jointCount = 0;
  std::int32_t floatCount = 0;
  const std::int32_t* parents = nullptr;
  const char* const* jointNames = nullptr;
  const char* const* floatNames = nullptr;
  // Ten floats per joint: position x, y, z, orientation x, y, z, w, scale x, y, z.
  const float* restPose = nullptr;
};

// A shared hierarchy together with its host record and the tables the record points to.
class AnimationHierarchyAsset {
 public:
  explicit AnimationHierarchyAsset(std::shared_ptr<const Hierarchy> shared);
  AnimationHierarchyAsset(const AnimationHierarchyAsset&) = delete;
  AnimationHierarchyAsset& operator=(const AnimationHierarchyAsset&) = delete;
  void setAssetId(std::uint32_t assetId) { record_.assetId = assetId; }

  const std::shared_ptr<const Hierarchy>& hierarchy() const { return hierarchy_; }
  const HierarchyAssetRecord& record() const { return record_; }

 private:
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::vector<const char*> jointNames_;
  std::vector<const char*> floatNames_;
  std::vector<float> restPose_;
  HierarchyAssetRecord record_;
};

}  // namespace animation

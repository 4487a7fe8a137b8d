#pragma once

#include <cstdint>
#include <vector>

#include "kyxAvatar.h"

namespace kyxavatar {

// One drawable piece of an avatar, read by the host in place through its record.
class AvatarRenderPart {
 public:
  explicit AvatarRenderPart(std::uint32_t type) : type_(type) {}
  AvatarRenderPart(const AvatarRenderPart&) = delete;
  AvatarRenderPart& operator=(const AvatarRenderPart&) = delete;
  virtual ~AvatarRenderPart() = default;

  virtual bool materialStateChanged() const { return false; }
  virtual void setMaterialStateChanged(bool) {}
  virtual AvatarProjectorRender* projectorRecord() { return nullptr; }
  virtual AvatarSkinnedMeshRender* skinnedMeshRecord() { return nullptr; }
  virtual AvatarSkinnedMeshRenderPBS* skinnedMeshPBSRecord() { return nullptr; }
  virtual AvatarSkinnedMeshRenderPBSV2* skinnedMeshPBSV2Record() { return nullptr; }

  std::uint32_t type() const { return type_; }
  ::AvatarRenderPart* handle() { return reinterpret_cast<::AvatarRenderPart*>(this); }

 private:
  std::uint32_t type_;
};

class AvatarProjectorRenderPart final : public AvatarRenderPart {
 public:
  AvatarProjectorRenderPart(std::uint32_t componentIndex, std::uint32_t renderPartIndex,
                            const AvatarMaterialData& material);
  AvatarProjectorRender* projectorRecord() override { return &record_; }

 private:
  AvatarProjectorRender record_;
};

// The base of the three skinned kinds: which joints the last pose moved, the mask the
// host sees and the blend-shape weights.
class AvatarSkinnedMeshRenderPartInterface : public AvatarRenderPart {
 public:
  using AvatarRenderPart::AvatarRenderPart;

  std::uint64_t dirtyJoints() const { return dirtyJoints_; }
  void setVisibilityMask(std::uint32_t mask);
  // Publishes 0 while off and keeps the stored mask for when the part is on again.
  void setActive(bool on);
  // Ignored from the pose's joint count on; marks the joint only when some float moved
  // by more than 1e-5.
  void setJointTransform(const AvatarTransform& transform, std::uint32_t joint);
  void applyPose(const AvatarSkinnedBindPose& pose);
  // At most 64 weights.
  void setBlendShapeWeights(std::uint32_t count, const float* weights);
  const BlendShapeParams& blendShapeWeights() const { return blendShapes_; }

  virtual AvatarTransform& ownTransform() = 0;
  const AvatarTransform& ownTransform() const {
    return const_cast<AvatarSkinnedMeshRenderPartInterface*>(this)->ownTransform();
  }
  virtual AvatarSkinnedBindPose& skinnedPose() = 0;
  virtual std::uint32_t& publishedMask() = 0;
  virtual void setMaterial(const AvatarMaterialData&) {}
  virtual void setMaterialV2(const AvatarPBSMaterialData&) {}

  std::uint32_t storedMask() const { return storedMask_; }

 protected:
  void initialise(std::uint32_t mask);

 private:
  std::uint64_t dirtyJoints_ = 0;
  std::uint32_t storedMask_ = 0;
  bool active_ = true;
  BlendShapeParams blendShapes_{};
};

// The parts every skinned record shares, reached by field name.
template <class Record, std::uint32_t kType>
class SkinnedMeshPart : public AvatarSkinnedMeshRenderPartInterface {
 public:
  static constexpr std::uint32_t kPartType = kType;

  SkinnedMeshPart(std::uint32_t mask, std::uint64_t meshAssetId, const AvatarSkinnedBindPose& pose)
      : AvatarSkinnedMeshRenderPartInterface(kType) {
    record_.localTransform = AvatarTransform{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    record_.meshAssetID = meshAssetId;
    record_.skinnedPose = pose;
    initialise(mask);
  }
  AvatarTransform& ownTransform() override { return record_.localTransform; }
  AvatarSkinnedBindPose& skinnedPose() override { return record_.skinnedPose; }
  std::uint32_t& publishedMask() override { return record_.visibilityMask; }
  Record& record() { return record_; }

 protected:
  Record record_{};
};

class AvatarSkinnedMeshRenderPart final
    : public SkinnedMeshPart<AvatarSkinnedMeshRender, AvatarRenderPartType_SkinnedMeshRender> {
 public:
  AvatarSkinnedMeshRenderPart(const AvatarMaterialData& material, std::uint32_t mask, std::uint64_t meshAssetId,
                              const AvatarSkinnedBindPose& pose);
  AvatarSkinnedMeshRender* skinnedMeshRecord() override { return &record_; }
  bool materialStateChanged() const override { return materialChanged_; }
  void setMaterialStateChanged(bool changed) override { materialChanged_ = changed; }
  void setMaterial(const AvatarMaterialData& material) override;

 private:
  bool materialChanged_ = true;
};

class AvatarSkinnedMeshRenderPBSPart final
    : public SkinnedMeshPart<AvatarSkinnedMeshRenderPBS, AvatarRenderPartType_SkinnedMeshRenderPBS> {
 public:
  AvatarSkinnedMeshRenderPBSPart(std::uint64_t albedoTextureId, std::uint64_t surfaceTextureId, std::uint32_t mask,
                                 std::uint64_t meshAssetId, const AvatarSkinnedBindPose& pose);
  AvatarSkinnedMeshRenderPBS* skinnedMeshPBSRecord() override { return &record_; }
};

class AvatarSkinnedMeshPhysicallyBasedRenderPart final
    : public SkinnedMeshPart<AvatarSkinnedMeshRenderPBSV2, AvatarRenderPartType_SkinnedMeshRenderPBS_V2> {
 public:
  AvatarSkinnedMeshPhysicallyBasedRenderPart(const AvatarPBSMaterialData& material, std::uint32_t mask,
                                             std::uint64_t meshAssetId, const AvatarSkinnedBindPose& pose);
  AvatarSkinnedMeshRenderPBSV2* skinnedMeshPBSV2Record() override { return &record_; }
  // Into the record only; the material list keeps its entries.
  void setMaterialV2(const AvatarPBSMaterialData& material) override { record_.materialState = material; }
  void appendMaterial(const AvatarPBSMaterialData& material) { materials_.push_back(material); }
  const std::vector<AvatarPBSMaterialData>& materials() const { return materials_; }

 private:
  std::vector<AvatarPBSMaterialData> materials_;
};

// The part as a skinned part, or null for a projector.
AvatarSkinnedMeshRenderPartInterface* asSkinned(AvatarRenderPart* part);
const AvatarSkinnedMeshRenderPartInterface* asSkinned(const AvatarRenderPart* part);

}  // namespace kyxavatar

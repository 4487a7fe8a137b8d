#pragma once

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/avatar_component.h"
#include "components/combined_mesh_build.h"
#include "math/transform_math.h"
#include "packets/pose_frame.h"

namespace kyxavatar {

class AssetLoadedMessage;
class AvatarSpecification;

// The avatar's body: up to five part render parts, a neck and spine chain that follows
// the head, the head-attached parts, and the combine of the part meshes into one.
class AvatarBodyComponent final : public AvatarComponent {
 public:
  AvatarBodyComponent(const AvatarSpecification& specification, AssetIdSet& referenced, AssetIdSet& waiting);
  ~AvatarBodyComponent() override;

  void setHeadPose(const QuantizedTransform& head);
  void setBlendShapeWeights(const QuantizedWeights& weights);
  void update(bool bodyPoseNew, float deltaTime, bool rotatedNeckOffsets, bool weightsNew);

  void setActive(bool on) override;
  void swapRenderPart(std::int32_t index, std::uint64_t meshId, const AvatarMaterialData& material) override;
  void swapRenderPartV2(std::int32_t index, std::uint64_t meshId, const AvatarPBSMaterialData& material) override;
  void setMaterialV2(std::uint32_t index, const AvatarPBSMaterialData& material) override;
  void removeRenderPart(std::uint32_t index) override;
  void setMaterials(const AvatarMaterialData& first, const AvatarMaterialData& other);

  bool isPendingMesh(std::uint64_t id) const { return pending_.contains(id); }
  // Stores the part's mesh; true when it was the last one pending.
  bool onPartMeshLoaded(std::unique_ptr<AssetLoadedMessage> message);
  // What the worker combines, or nothing when the parts exceed the vertex or joint
  // limit: then the part meshes go to the host as ordinary asset-loaded messages.
  std::optional<CombineInput> prepareCombine();
  // Host thread: swaps the part render parts for the combined part and tells the host
  // of the combined mesh. Takes the build.
  void applyCombinedMesh(CombinedMeshBuild* build, ::Avatar* avatar);

  Matrix4 torsoReferenceMatrix() const;
  Vector3 chestPosition() const;
  Matrix4 headMatrix() const;
  Quaternion slowYaw() const { return slowYaw_; }
  // The slot 0 to 4 holding the part, or 5.
  std::uint32_t bodyPartType(const AvatarRenderPart* part) const;
  AvatarSkinnedMeshRenderPartInterface* slot(int index) const { return slots_[static_cast<std::size_t>(index)]; }
  std::int32_t jointBase(int index) const { return jointBases_[static_cast<std::size_t>(index)]; }
  std::uint64_t alphaMaskTextureId() const { return alphaMaskTextureId_; }
  AvatarVector4f alphaMaskScaleOffset() const { return alphaMaskScaleOffset_; }
  const AvatarBodyComponentRecord& bodyRecord() const { return bodyRecord_; }

 private:
  template <class Part, class Material>
  void swap(std::int32_t index, std::uint64_t meshId, const Material& material);
  void emptySlot(int index);
  Matrix4 world(std::int32_t joint) const;
  // world x the combined part's own transform when there is one.
  Matrix4 withCombinedTransform(const Matrix4& m) const;
  void poseJoints(AvatarSkinnedBindPose& pose, Vector3 chest, Vector3 body, Quaternion neck,
                  Quaternion head);
  void updateWorldMatrices(const AvatarSkinnedBindPose& pose);
  void attachHeadParts();

  bool reset_ = true;
  std::array<AvatarSkinnedMeshRenderPartInterface*, kBodyPartSlots + 1> slots_{};
  AvatarBodyComponentRecord bodyRecord_{};
  std::int32_t head_ = -1, neck_ = -1, neckBase_ = -1, chest_ = -1, body_ = -1;
  Matrix4 headSkinning_ = kIdentityMatrix;
  std::vector<Matrix4> world_, neutralWorld_, inverseNeutralWorld_;
  std::array<Vector3, 4> offsets_{};
  Quaternion fastYaw_, slowYaw_;
  std::array<std::uint64_t, kBodyPartSlots> partMeshIds_{};
  std::array<std::unique_ptr<AssetLoadedMessage>, kBodyPartSlots> partMessages_;
  std::set<std::uint64_t> pending_;
  std::array<std::int32_t, kBodyPartSlots> jointBases_{};
  std::uint64_t alphaMaskTextureId_ = 0;
  AvatarVector4f alphaMaskScaleOffset_{};
  std::vector<std::string> combinedJointNames_;
  std::array<AvatarPBSMaterialData, kBodyPartSlots> partMaterials_{};
  BlendShapeParams blendShapes_{};
};

}  // namespace kyxavatar

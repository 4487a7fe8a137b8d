#include "render/render_part.h"

#include <algorithm>
#include <cmath>

namespace kyxavatar {
namespace {

constexpr float kJointTolerance = 1e-5f;

bool near(const float* a, const float* b, int count) {
  for (int i = 0; i < count; ++i)
    if (!(std::fabs(a[i] - b[i]) <= kJointTolerance)) return false;
  return true;
}

bool sameTransform(const AvatarTransform& a, const AvatarTransform& b) {
  return near(a.position, b.position, 3) && near(a.scale, b.scale, 3) && near(a.orientation, b.orientation, 4);
}

}  // namespace

AvatarProjectorRenderPart::AvatarProjectorRenderPart(std::uint32_t componentIndex, std::uint32_t renderPartIndex,
                                                     const AvatarMaterialData& material)
    : AvatarRenderPart(AvatarRenderPartType_ProjectorRender),
      record_{{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}, componentIndex, renderPartIndex, material} {}

void AvatarSkinnedMeshRenderPartInterface::initialise(std::uint32_t mask) {
  storedMask_ = mask;
  publishedMask() = mask;
}

void AvatarSkinnedMeshRenderPartInterface::setVisibilityMask(std::uint32_t mask) {
  storedMask_ = mask;
  publishedMask() = active_ ? mask : 0;
}

void AvatarSkinnedMeshRenderPartInterface::setActive(bool on) {
  active_ = on;
  setVisibilityMask(storedMask_);
}

void AvatarSkinnedMeshRenderPartInterface::setJointTransform(const AvatarTransform& transform, std::uint32_t joint) {
  AvatarSkinnedBindPose& pose = skinnedPose();
  if (joint >= pose.jointCount || joint >= AVATAR_MAX_JOINTS) return;
  const std::uint64_t bit = std::uint64_t{1} << joint;
  dirtyJoints_ &= ~bit;
  if (sameTransform(transform, pose.jointTransform[joint])) return;
  pose.jointTransform[joint] = transform;
  dirtyJoints_ |= bit;
}

void AvatarSkinnedMeshRenderPartInterface::applyPose(const AvatarSkinnedBindPose& pose) {
  dirtyJoints_ = 0;
  const std::uint32_t count = std::min<std::uint32_t>(pose.jointCount, AVATAR_MAX_JOINTS);
  for (std::uint32_t i = 0; i < count; ++i) setJointTransform(pose.jointTransform[i], i);
}

void AvatarSkinnedMeshRenderPartInterface::setBlendShapeWeights(std::uint32_t count, const float* weights) {
  const std::uint32_t kept = std::min<std::uint32_t>(count, AVATAR_MAX_BLEND_SHAPE_WEIGHTS);
  std::copy_n(weights, kept, blendShapes_.weights);
  blendShapes_.count = kept;
}

AvatarSkinnedMeshRenderPart::AvatarSkinnedMeshRenderPart(const AvatarMaterialData& material, std::uint32_t mask,
                                                         std::uint64_t meshAssetId, const AvatarSkinnedBindPose& pose)
    : SkinnedMeshPart(mask, meshAssetId, pose) {
  record_.materialState = material;
}

void AvatarSkinnedMeshRenderPart::setMaterial(const AvatarMaterialData& material) {
  record_.materialState = material;
  materialChanged_ = true;
}

AvatarSkinnedMeshRenderPBSPart::AvatarSkinnedMeshRenderPBSPart(std::uint64_t albedoTextureId,
                                                               std::uint64_t surfaceTextureId, std::uint32_t mask,
                                                               std::uint64_t meshAssetId,
                                                               const AvatarSkinnedBindPose& pose)
    : SkinnedMeshPart(mask, meshAssetId, pose) {
  record_.albedoTextureAssetID = albedoTextureId;
  record_.surfaceTextureAssetID = surfaceTextureId;
}

AvatarSkinnedMeshPhysicallyBasedRenderPart::AvatarSkinnedMeshPhysicallyBasedRenderPart(
    const AvatarPBSMaterialData& material, std::uint32_t mask, std::uint64_t meshAssetId,
    const AvatarSkinnedBindPose& pose)
    : SkinnedMeshPart(mask, meshAssetId, pose), materials_{material} {
  record_.materialState = material;
}

AvatarSkinnedMeshRenderPartInterface* asSkinned(AvatarRenderPart* part) {
  if (part == nullptr || part->type() == AvatarRenderPartType_ProjectorRender) return nullptr;
  return static_cast<AvatarSkinnedMeshRenderPartInterface*>(part);
}

const AvatarSkinnedMeshRenderPartInterface* asSkinned(const AvatarRenderPart* part) {
  return asSkinned(const_cast<AvatarRenderPart*>(part));
}

}  // namespace kyxavatar

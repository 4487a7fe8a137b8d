#include <algorithm>

#include "api/avatar_handles.h"
#include "avatar/live_avatars.h"
#include "components/base_component.h"
#include "components/body_component.h"
#include "components/controller_component.h"
#include "components/hand_component.h"
#include "face/debug_draw.h"
#include "face/gaze_provider.h"
#include "messages/avatar_specification.h"

using kyxavatar::cast;

namespace {

void setHandVisibility(Avatar* avatar, bool left, bool visible) {
  kyxavatar::Avatar* a = cast(avatar);
  if (!(a->capabilities() & AvatarCapability_Hands)) return;
  if (kyxavatar::AvatarHandComponent* hand = a->hand(left)) hand->setVisible(visible);
}

void setControllerVisibility(Avatar* avatar, bool left, bool visible) {
  kyxavatar::Avatar* a = cast(avatar);
  if (!(a->capabilities() & AvatarCapability_Hands)) return;
  if (kyxavatar::AvatarControllerComponent* controller = a->controller(left)) controller->setVisible(visible);
  if (kyxavatar::AvatarHandComponent* hand = a->hand(left)) hand->setHoldingController(visible);
}

void setGesture(Avatar* avatar, bool left, uint32_t gesture) {
  if (kyxavatar::AvatarHandComponent* hand = cast(avatar)->hand(left)) hand->setGesture(gesture);
}

void setCustomGesture(Avatar* avatar, bool left, uint32_t count, const AvatarTransform* transforms) {
  if (kyxavatar::AvatarHandComponent* hand = cast(avatar)->hand(left)) hand->setCustomGesture(count, transforms);
}

template <class Record>
const Record* listOut(const std::vector<Record>& list, int32_t* count) {
  *count = static_cast<int32_t>(list.size());
  return list.empty() ? nullptr : list.data();
}

}  // namespace

extern "C" {

KYX_AVATAR_API Avatar* kyxAvatar_Create(const AvatarSpecification* specification, uint32_t capabilities) {
  return kyxavatar::CreateAvatar(*reinterpret_cast<const kyxavatar::AvatarSpecification*>(specification), capabilities)
      ->handle();
}

KYX_AVATAR_API void kyxAvatar_Destroy(Avatar* avatar) { kyxavatar::DestroyAvatar(cast(avatar)); }

KYX_AVATAR_API void kyxAvatar_SetActiveCapabilities(Avatar* avatar, uint32_t capabilities) {
  cast(avatar)->setActiveCapabilities(capabilities);
}

KYX_AVATAR_API uint32_t kyxAvatar_GetReferencedAssetCount(const Avatar* avatar) {
  return cast(avatar)->referencedAssetCount();
}

KYX_AVATAR_API uint64_t kyxAvatar_GetReferencedAsset(const Avatar* avatar, uint32_t index) {
  return cast(avatar)->referencedAsset(index);
}

KYX_AVATAR_API void kyxAvatar_UpdateWorldTransform(Avatar* avatar, AvatarTransform transform) {
  cast(avatar)->face().setWorldTransform(transform);
}

KYX_AVATAR_API void kyxAvatar_SetCustomBasePosition(Avatar* avatar, float x, float y, float z) {
  if (kyxavatar::AvatarBaseComponent* base = cast(avatar)->base()) base->setCustomPosition({x, y, z});
}

KYX_AVATAR_API void kyxAvatar_ClearCustomBasePosition(Avatar* avatar) {
  if (kyxavatar::AvatarBaseComponent* base = cast(avatar)->base()) base->clearCustomPosition();
}

KYX_AVATAR_API void kyxAvatar_SetLeftHandVisibility(Avatar* avatar, bool visible) {
  setHandVisibility(avatar, true, visible);
}
KYX_AVATAR_API void kyxAvatar_SetRightHandVisibility(Avatar* avatar, bool visible) {
  setHandVisibility(avatar, false, visible);
}
KYX_AVATAR_API void kyxAvatar_SetLeftControllerVisibility(Avatar* avatar, bool visible) {
  setControllerVisibility(avatar, true, visible);
}
KYX_AVATAR_API void kyxAvatar_SetRightControllerVisibility(Avatar* avatar, bool visible) {
  setControllerVisibility(avatar, false, visible);
}
KYX_AVATAR_API void kyxAvatar_SetLeftHandGesture(Avatar* avatar, uint32_t gesture) { setGesture(avatar, true, gesture); }
KYX_AVATAR_API void kyxAvatar_SetRightHandGesture(Avatar* avatar, uint32_t gesture) {
  setGesture(avatar, false, gesture);
}
KYX_AVATAR_API void kyxAvatar_SetLeftHandCustomGesture(Avatar* avatar, uint32_t jointCount,
                                                       const AvatarTransform* customJointTransforms) {
  setCustomGesture(avatar, true, jointCount, customJointTransforms);
}
KYX_AVATAR_API void kyxAvatar_SetRightHandCustomGesture(Avatar* avatar, uint32_t jointCount,
                                                        const AvatarTransform* customJointTransforms) {
  setCustomGesture(avatar, false, jointCount, customJointTransforms);
}

KYX_AVATAR_API void kyxAvatar_SetMaterials(Avatar* avatar, const AvatarMaterialData* bodyMaterial,
                                           const AvatarMaterialData* handMaterial,
                                           const AvatarMaterialData* otherMaterial) {
  kyxavatar::Avatar* a = cast(avatar);
  if (kyxavatar::AvatarBodyComponent* body = a->body()) body->setMaterials(*bodyMaterial, *otherMaterial);
  for (bool left : {true, false})
    if (kyxavatar::AvatarHandComponent* hand = a->hand(left)) hand->setMaterial(*handMaterial);
}

KYX_AVATAR_API void kyxAvatar_SetMaterialForRenderPartV2(Avatar* avatar, const AvatarComponentRecord* component,
                                                         uint32_t renderPartIndex,
                                                         const AvatarPBSMaterialData* material) {
  if (kyxavatar::AvatarComponent* c = cast(avatar)->componentAt(component)) c->setMaterialV2(renderPartIndex, *material);
}

KYX_AVATAR_API const AvatarPBSMaterialData* kyxAvatar_GetBodyPBSMaterialStates(const AvatarRenderPart* renderPart,
                                                                              uint32_t* count) {
  const kyxavatar::AvatarRenderPart* part = cast(renderPart);
  *count = 0;
  if (part->type() != AvatarRenderPartType_SkinnedMeshRenderPBS_V2) return nullptr;
  const auto& materials = static_cast<const kyxavatar::AvatarSkinnedMeshPhysicallyBasedRenderPart*>(part)->materials();
  *count = static_cast<uint32_t>(materials.size());
  return materials.data();
}

KYX_AVATAR_API void kyxAvatar_GetCombinedMeshAlphaData(const Avatar* avatar, uint64_t* textureID,
                                                       AvatarVector4f* scaleOffset) {
  const kyxavatar::AvatarBodyComponent* body = cast(avatar)->body();
  if (body == nullptr) return;
  *textureID = body->alphaMaskTextureId();
  *scaleOffset = body->alphaMaskScaleOffset();
}

KYX_AVATAR_API AvatarFaceParameters kyxAvatar_GetExpressiveParameters(const Avatar* avatar) {
  return cast(avatar)->specification().face();
}

KYX_AVATAR_API void kyxAvatar_SetExpressiveParameters(Avatar* avatar, const AvatarFaceParameters* parameters) {
  cast(avatar)->mutableSpecification().setFace(*parameters);
}

KYX_AVATAR_API void kyxAvatar_OverrideExpressiveLogic(Avatar* avatar, const BlendShapeParams* weights) {
  cast(avatar)->face().overrideWeights(weights->count, weights->weights);
}

KYX_AVATAR_API void kyxAvatar_SetVisemes(Avatar* avatar, const AvatarVisemes* visemes) {
  cast(avatar)->face().setVisemes(visemes->count, visemes->values);
}

KYX_AVATAR_API void kyxAvatar_SetVisemeMultiplier(Avatar* avatar, float multiplier) {
  cast(avatar)->face().setVisemeMultiplier(multiplier);
}
KYX_AVATAR_API void kyxAvatar_SetActionUnitOnsetSpeed(Avatar* avatar, float speed) {
  cast(avatar)->face().setOnsetSpeed(speed);
}
KYX_AVATAR_API void kyxAvatar_SetActionUnitFalloffSpeed(Avatar* avatar, float speed) {
  cast(avatar)->face().setFalloffSpeed(speed);
}

KYX_AVATAR_API void kyxAvatar_UpdatePoseFromPacket(Avatar* avatar, const AvatarPacket* packet, float seconds) {
  cast(avatar)->updatePoseFromPacket(*cast(packet), seconds);
}

KYX_AVATAR_API void kyxAvatar_UpdateGazeTargets(const GazeTargetBatch* targets) {
  kyxavatar::UpdateGazeTargets(*targets);
}
KYX_AVATAR_API void kyxAvatar_RemoveGazeTargets(uint32_t count, const uint32_t* ids) {
  kyxavatar::RemoveGazeTargets(count, ids);
}
KYX_AVATAR_API void kyxAvatar_RemoveAllGazeTargets(void) { kyxavatar::RemoveAllGazeTargets(); }
KYX_AVATAR_API void kyxAvatar_UpdateLights(const AvatarLightBatch* lights) { kyxavatar::UpdateLights(*lights); }
KYX_AVATAR_API void kyxAvatar_RemoveLights(uint32_t count, const uint32_t* ids) { kyxavatar::RemoveLights(count, ids); }
KYX_AVATAR_API void kyxAvatar_RemoveAllLights(void) { kyxavatar::RemoveAllLights(); }

KYX_AVATAR_API void kyxAvatar_SetDebugDrawContext(int32_t context) { kyxavatar::SetDebugDrawContext(context); }

KYX_AVATAR_API const AvatarDebugLine* kyxAvatar_GetDebugLines(int32_t* count) {
  return listOut(kyxavatar::DebugLines(), count);
}

KYX_AVATAR_API const AvatarDebugTransform* kyxAvatar_GetDebugTransforms(int32_t* count) {
  return listOut(kyxavatar::DebugTransforms(), count);
}

}  // extern "C"

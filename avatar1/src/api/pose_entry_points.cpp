#include "api/avatar_handles.h"
#include "components/base_component.h"
#include "components/body_component.h"
#include "components/controller_component.h"
#include "components/hand_component.h"

using kyxavatar::cast;

namespace {

template <class Component, class Record>
const Record* recordOf(const Component* component, const Record& (Component::*get)() const) {
  return component != nullptr ? &(component->*get)() : nullptr;
}

}  // namespace

extern "C" {

KYX_AVATAR_API void kyxAvatarPose_UpdateBody(Avatar* avatar, AvatarTransform headPose) {
  cast(avatar)->updateBody(headPose);
}

KYX_AVATAR_API void kyxAvatarPose_UpdateHands(Avatar* avatar, HandInput inputStateLeft, HandInput inputStateRight) {
  cast(avatar)->updateHands(inputStateLeft, inputStateRight, AvatarControllerType_Palmet);
}

KYX_AVATAR_API void kyxAvatarPose_UpdateHandsWithType(Avatar* avatar, HandInput inputStateLeft,
                                                      HandInput inputStateRight, uint32_t controllerType) {
  cast(avatar)->updateHands(inputStateLeft, inputStateRight, controllerType);
}

KYX_AVATAR_API void kyxAvatarPose_Update3DofHands(Avatar* avatar, HandInput* inputStateLeft,
                                                  HandInput* inputStateRight, uint32_t controllerType) {
  cast(avatar)->updateHands(*inputStateLeft, *inputStateRight, controllerType);
}

KYX_AVATAR_API void kyxAvatarPose_UpdateVoiceVisualization(Avatar* avatar, uint32_t sampleCount, const float* samples) {
  cast(avatar)->updateVoiceVisualization(sampleCount, samples);
}

KYX_AVATAR_API void kyxAvatarPose_Finalize(Avatar* avatar, float deltaSeconds) {
  cast(avatar)->finalizePose(deltaSeconds);
}

KYX_AVATAR_API AvatarTransform kyxAvatarPose_GetHeadRelative(const Avatar* avatar) {
  return cast(avatar)->headRelative();
}

KYX_AVATAR_API const AvatarBodyComponentRecord* kyxAvatarPose_GetBodyComponent(const Avatar* avatar) {
  return recordOf(cast(avatar)->body(), &kyxavatar::AvatarBodyComponent::bodyRecord);
}

KYX_AVATAR_API const AvatarBaseComponentRecord* kyxAvatarPose_GetBaseComponent(const Avatar* avatar) {
  return recordOf(cast(avatar)->base(), &kyxavatar::AvatarBaseComponent::baseRecord);
}

KYX_AVATAR_API const AvatarHandComponentRecord* kyxAvatarPose_GetLeftHandComponent(const Avatar* avatar) {
  return recordOf(cast(avatar)->hand(true), &kyxavatar::AvatarHandComponent::handRecord);
}

KYX_AVATAR_API const AvatarHandComponentRecord* kyxAvatarPose_GetRightHandComponent(const Avatar* avatar) {
  return recordOf(cast(avatar)->hand(false), &kyxavatar::AvatarHandComponent::handRecord);
}

KYX_AVATAR_API const AvatarControllerComponentRecord* kyxAvatarPose_GetLeftControllerComponent(const Avatar* avatar) {
  return recordOf(cast(avatar)->controller(true), &kyxavatar::AvatarControllerComponent::controllerRecord);
}

KYX_AVATAR_API const AvatarControllerComponentRecord* kyxAvatarPose_GetRightControllerComponent(const Avatar* avatar) {
  return recordOf(cast(avatar)->controller(false), &kyxavatar::AvatarControllerComponent::controllerRecord);
}

KYX_AVATAR_API uint32_t kyxAvatarComponent_Count(const Avatar* avatar) {
  return static_cast<uint32_t>(cast(avatar)->components().size());
}

KYX_AVATAR_API const AvatarComponentRecord* kyxAvatarComponent_Get(const Avatar* avatar, uint32_t index) {
  return &cast(avatar)->components()[index]->record();
}

KYX_AVATAR_API void kyxAvatarComponent_RemoveRenderPart(Avatar* avatar, const AvatarComponentRecord* component,
                                                        uint32_t renderPartIndex) {
  if (kyxavatar::AvatarComponent* c = cast(avatar)->componentAt(component)) c->removeRenderPart(renderPartIndex);
}

KYX_AVATAR_API void kyxAvatarComponent_SwapRenderPart(Avatar* avatar, const AvatarComponentRecord* component,
                                                      int32_t renderPartIndex, uint64_t meshAssetID,
                                                      const AvatarMaterialData* material) {
  if (kyxavatar::AvatarComponent* c = cast(avatar)->componentAt(component))
    c->swapRenderPart(renderPartIndex, meshAssetID, *material);
}

KYX_AVATAR_API void kyxAvatarComponent_SwapRenderPartV2(Avatar* avatar, const AvatarComponentRecord* component,
                                                        int32_t renderPartIndex, uint64_t meshAssetID,
                                                        const AvatarPBSMaterialData* material) {
  if (kyxavatar::AvatarComponent* c = cast(avatar)->componentAt(component))
    c->swapRenderPartV2(renderPartIndex, meshAssetID, *material);
}

KYX_AVATAR_API void kyxAvatarPacket_BeginRecording(Avatar* avatar) { cast(avatar)->beginRecording(); }

KYX_AVATAR_API AvatarPacket* kyxAvatarPacket_EndRecording(Avatar* avatar) {
  return reinterpret_cast<AvatarPacket*>(cast(avatar)->endRecording());
}

KYX_AVATAR_API uint32_t kyxAvatarPacket_GetSize(const AvatarPacket* packet) {
  return kyxavatar::PacketSize(*cast(packet));
}

KYX_AVATAR_API float kyxAvatarPacket_GetDurationSeconds(const AvatarPacket* packet) {
  return kyxavatar::PacketDuration(*cast(packet));
}

KYX_AVATAR_API bool kyxAvatarPacket_Write(const AvatarPacket* packet, uint32_t targetSize, uint8_t* targetBuffer) {
  return kyxavatar::WritePacket(*cast(packet), targetSize, targetBuffer);
}

KYX_AVATAR_API AvatarPacket* kyxAvatarPacket_Read(uint32_t bufferSize, const uint8_t* buffer) {
  return reinterpret_cast<AvatarPacket*>(kyxavatar::ReadPacket(bufferSize, buffer));
}

KYX_AVATAR_API void kyxAvatarPacket_Free(AvatarPacket* packet) { delete cast(packet); }

}  // extern "C"

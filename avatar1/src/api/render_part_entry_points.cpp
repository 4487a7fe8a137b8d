/*
 * Plain C getters that let a host read a render part through an opaque pointer. Most choose the
 * record getter for one kind of part, go through recordOf, and pass the pointer they get, which
 * may be null, to a small template that copies one field out or answers a zeroed value. Dirty
 * joints and blend shape weights go through asSkinned instead, so one helper serves the three
 * skinned families. Fetching the classic material state is the one call here that also writes to
 * the part: it clears the change mark that the MaterialStateChanged getters report.
 */
#include "api/avatar_handles.h"
#include "components/body_component.h"

using kyxavatar::cast;

namespace {

// The record of the part when it is of the given kind; a getter of another kind answers
// a zeroed value.
template <class Record>
const Record* recordOf(const AvatarRenderPart* renderPart, Record* (kyxavatar::AvatarRenderPart::*get)()) {
  // The record getters are non-const members, so the handle's const is cast away for the call. The
  // result goes back as a pointer to const, which keeps callers here from writing to the record.
  return (const_cast<kyxavatar::AvatarRenderPart*>(cast(renderPart))->*get)();
}

// Naming the member getter lets the compiler deduce Record, so the type returned here cannot drift
// from the getter used.
const AvatarSkinnedMeshRender* classic(const AvatarRenderPart* p) {
  return recordOf(p, &kyxavatar::AvatarRenderPart::skinnedMeshRecord);
}
const AvatarSkinnedMeshRenderPBS* pbs(const AvatarRenderPart* p) {
  return recordOf(p, &kyxavatar::AvatarRenderPart::skinnedMeshPBSRecord);
}
const AvatarSkinnedMeshRenderPBSV2* pbsV2(const AvatarRenderPart* p) {
  return recordOf(p, &kyxavatar::AvatarRenderPart::skinnedMeshPBSV2Record);
}

template <class Record>
AvatarTransform transformOf(const Record* record) {
  // The fallback is all zeros, not an identity transform. A host that is unsure of the kind should
  // ask kyxAvatarRenderPart_GetType first.
  return record != nullptr ? record->localTransform : AvatarTransform{};
}
template <class Record>
uint32_t maskOf(const Record* record) {
  // A record whose mask is 0 gives the same answer as a missing record, so the result alone does
  // not tell the two apart.
  return record != nullptr ? record->visibilityMask : 0;
}
template <class Record>
AvatarTransform jointOf(const Record* record, uint32_t joint) {
  // The transform is returned by value, so the host's copy does not follow later changes to the
  // pose.
  return record != nullptr ? record->skinnedPose.jointTransform[joint] : AvatarTransform{};
}
uint64_t dirtyJointsOf(const AvatarRenderPart* renderPart) {
  const kyxavatar::AvatarSkinnedMeshRenderPartInterface* part = kyxavatar::asSkinned(cast(renderPart));
  // This asks the skinned interface rather than a record, which is why it needs no kind. 0 means
  // either that no joint is marked or that the part is not skinned.
  return part != nullptr ? part->dirtyJoints() : 0;
}

}  // namespace

extern "C" {

KYX_AVATAR_API AvatarRenderPartType kyxAvatarRenderPart_GetType(const AvatarRenderPart* renderPart) {
  // The number passes through unchanged, so the internal enumerators must keep the same values as
  // the C enum.
  return static_cast<AvatarRenderPartType>(cast(renderPart)->type());
}

KYX_AVATAR_API const AvatarSkinnedMeshRender* kyxAvatarRenderPart_GetSkinnedMeshRender(
    const AvatarRenderPart* renderPart) {
  // The host gets the record pointer itself, whereas the field getters further down return copies.
  return classic(renderPart);
}

KYX_AVATAR_API const AvatarSkinnedMeshRenderPBS* kyxAvatarRenderPart_GetSkinnedMeshRenderPBS(
    const AvatarRenderPart* renderPart) {
  return pbs(renderPart);
}

KYX_AVATAR_API const AvatarSkinnedMeshRenderPBSV2* kyxAvatarRenderPart_GetSkinnedMeshRenderPBSV2(
    const AvatarRenderPart* renderPart) {
  return pbsV2(renderPart);
}

KYX_AVATAR_API const AvatarProjectorRender* kyxAvatarRenderPart_GetProjectorRender(const AvatarRenderPart* renderPart) {
  return recordOf(renderPart, &kyxavatar::AvatarRenderPart::projectorRecord);
}

KYX_AVATAR_API AvatarBodyPartType kyxAvatarRenderPart_GetBodyPartType(const Avatar* avatar,
                                                                      const AvatarRenderPart* renderPart) {
  const kyxavatar::AvatarBodyComponent* body = cast(avatar)->body();
  // The body, not the part, knows the body part type. An avatar without a body component answers
  // AvatarBodyPartType_Count, so a caller must rule that value out before using the result as an
  // index.
  return static_cast<AvatarBodyPartType>(body != nullptr ? body->bodyPartType(cast(renderPart))
                                                         : std::uint32_t{AvatarBodyPartType_Count});
}

KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRender_GetTransform(const AvatarRenderPart* renderPart) {
  return transformOf(classic(renderPart));
}
KYX_AVATAR_API uint32_t kyxAvatarSkinnedMeshRender_GetVisibilityMask(const AvatarRenderPart* renderPart) {
  return maskOf(classic(renderPart));
}
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRender_GetJointTransform(const AvatarRenderPart* renderPart,
                                                                           uint32_t jointIndex) {
  return jointOf(classic(renderPart), jointIndex);
}
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRender_GetDirtyJoints(const AvatarRenderPart* renderPart) {
  return dirtyJointsOf(renderPart);
}

KYX_AVATAR_API const BlendShapeParams* kyxAvatarSkinnedMeshRender_GetBlendShapeParams(
    const AvatarRenderPart* renderPart) {
  const kyxavatar::AvatarSkinnedMeshRenderPartInterface* part = kyxavatar::asSkinned(cast(renderPart));
  // The address is that of the object the part hands out by reference, so nothing is copied and
  // the pointer must not be used after the part is gone. A part that is not skinned gives null
  // here, not a zeroed value.
  return part != nullptr ? &part->blendShapeWeights() : nullptr;
}

KYX_AVATAR_API AvatarMaterialData kyxAvatarSkinnedMeshRender_GetMaterialState(AvatarRenderPart* renderPart) {
  const AvatarSkinnedMeshRender* record = classic(renderPart);
  // Leaving before the flag is touched means that a call on a part of another kind does not lose
  // its change mark.
  if (record == nullptr) return AvatarMaterialData{};
  const AvatarMaterialData material = record->materialState;
  // Fetching the state counts as having seen the change: once a change has set the mark,
  // MaterialStateChanged answers true until this call, then false until the mark is set again.
  cast(renderPart)->setMaterialStateChanged(false);
  return material;
}

KYX_AVATAR_API bool kyxAvatarSkinnedMeshRender_MaterialStateChanged(const AvatarRenderPart* renderPart) {
  // Asking does not clear the mark, so a host can poll this and fetch the state only when it
  // answers true.
  return cast(renderPart)->materialStateChanged();
}

KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBS_GetTransform(const AvatarRenderPart* renderPart) {
  return transformOf(pbs(renderPart));
}
KYX_AVATAR_API uint32_t kyxAvatarSkinnedMeshRenderPBS_GetVisibilityMask(const AvatarRenderPart* renderPart) {
  return maskOf(pbs(renderPart));
}
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBS_GetJointTransform(const AvatarRenderPart* renderPart,
                                                                              uint32_t jointIndex) {
  return jointOf(pbs(renderPart), jointIndex);
}
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBS_GetDirtyJoints(const AvatarRenderPart* renderPart) {
  return dirtyJointsOf(renderPart);
}
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBS_GetAlbedoTextureAssetID(const AvatarRenderPart* renderPart) {
  const AvatarSkinnedMeshRenderPBS* record = pbs(renderPart);
  // 0 is returned both for a part without this record and for a record whose id is 0.
  return record != nullptr ? record->albedoTextureAssetID : 0;
}
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBS_GetSurfaceTextureAssetID(const AvatarRenderPart* renderPart) {
  const AvatarSkinnedMeshRenderPBS* record = pbs(renderPart);
  return record != nullptr ? record->surfaceTextureAssetID : 0;
}

KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBSV2_GetTransform(const AvatarRenderPart* renderPart) {
  return transformOf(pbsV2(renderPart));
}
KYX_AVATAR_API uint32_t kyxAvatarSkinnedMeshRenderPBSV2_GetVisibilityMask(const AvatarRenderPart* renderPart) {
  return maskOf(pbsV2(renderPart));
}
KYX_AVATAR_API AvatarTransform kyxAvatarSkinnedMeshRenderPBSV2_GetJointTransform(const AvatarRenderPart* renderPart,
                                                                                uint32_t jointIndex) {
  return jointOf(pbsV2(renderPart), jointIndex);
}
KYX_AVATAR_API uint64_t kyxAvatarSkinnedMeshRenderPBSV2_GetDirtyJoints(const AvatarRenderPart* renderPart) {
  return dirtyJointsOf(renderPart);
}
KYX_AVATAR_API bool kyxAvatarSkinnedMeshRenderPBSV2_MaterialStateChanged(const AvatarRenderPart* renderPart) {
  return cast(renderPart)->materialStateChanged();
}
KYX_AVATAR_API AvatarPBSMaterialData kyxAvatarSkinnedMeshRenderPBSV2_GetPBSMaterialState(
    const AvatarRenderPart* renderPart) {
  const AvatarSkinnedMeshRenderPBSV2* record = pbsV2(renderPart);
  // Unlike the classic material getter, this one takes a const part and leaves the change mark
  // alone.
  return record != nullptr ? record->materialState : AvatarPBSMaterialData{};
}

}  // extern "C"

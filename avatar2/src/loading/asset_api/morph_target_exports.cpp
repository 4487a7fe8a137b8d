/*
 * Exposes the morph target queries as C functions. Each call goes through runEntry with
 * Frame::Init, and inside that frame the id is resolved to a MorphTargetBufferItem and passed on
 * as a raw pointer, null when nothing was found. Argument checks and error answers are left to the
 * asset_api functions, so these wrappers hold no rules of their own.
 */
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "loading/asset_api/item_roads.h"
#include "loading/asset_api/morph_target_api.h"
#include "assets/morph_target_buffer_item.h"

using asset::MorphTargetBufferItem;
using asset_api::findItem;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

// Common body of the three vertex delta exports. The name is a parameter because __func__ in here
// would give copyDeltas rather than the export that was called.
kyxAvatar2Result copyDeltas(const char* name, asset_api::MorphDelta delta, kyxAvatar2MorphTargetBufferId id,
                            uint32_t morphTargetIndex, void* buffer, uint32_t bufferSize, uint32_t stride) {
  return runEntry(name, Frame::Init, [&] {
    // The handle returned by findItem is a temporary that lasts until the end of this full
    // expression. The raw pointer is therefore meant for this call only and must not be kept in a
    // variable beyond it.
    return asset_api::copyMorphDeltas(delta, findItem<MorphTargetBufferItem>(id).get(), id, morphTargetIndex, buffer,
                                      bufferSize, stride);
  });
}

}  // namespace

extern "C" {

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetByName(kyxAvatar2MorphTargetBufferId id, const char* name,
                                                                uint32_t* morphTargetIndex) {
  return runEntry(__func__, Frame::Init, [&] {
    // The id is looked up before the name and output pointers are checked, since both checks sit
    // in the called function.
    return asset_api::findMorphTargetByName(findItem<MorphTargetBufferItem>(id).get(), id, name, morphTargetIndex);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMorphTargetCount(kyxAvatar2MorphTargetBufferId id,
                                                                           uint32_t* morphTargetCount) {
  return runEntry(__func__, Frame::Init, [&] {
    // A null item still goes through, so that the callee can set the count to 0 before it answers
    // NotFound.
    return asset_api::getMorphTargetCount(findItem<MorphTargetBufferItem>(id).get(), id, morphTargetCount);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexPositions(kyxAvatar2MorphTargetBufferId id,
                                                                         uint32_t morphTargetIndex, void* buffer,
                                                                         uint32_t bufferSize, uint32_t stride) {
  return copyDeltas(__func__, asset_api::MorphDelta::Positions, id, morphTargetIndex, buffer, bufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexNormals(kyxAvatar2MorphTargetBufferId id,
                                                                       uint32_t morphTargetIndex, void* buffer,
                                                                       uint32_t bufferSize, uint32_t stride) {
  return copyDeltas(__func__, asset_api::MorphDelta::Normals, id, morphTargetIndex, buffer, bufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexTangents(kyxAvatar2MorphTargetBufferId id,
                                                                        uint32_t morphTargetIndex, void* buffer,
                                                                        uint32_t bufferSize, uint32_t stride) {
  return copyDeltas(__func__, asset_api::MorphDelta::Tangents, id, morphTargetIndex, buffer, bufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetMorphTargetName(kyxAvatar2MorphTargetBufferId id,
                                                                   uint32_t morphTargetIndex, char* nameBuffer,
                                                                   uint32_t nameBufferSize) {
  return runEntry(__func__, Frame::Init, [&] {
    // The name buffer is prepared only once the item is known; an unknown id leaves the caller's
    // bytes as they were.
    return asset_api::copyMorphTargetName(findItem<MorphTargetBufferItem>(id).get(), id, morphTargetIndex, nameBuffer,
                                          nameBufferSize);
  });
}

}  // extern "C"

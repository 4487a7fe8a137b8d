#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactSkinning.h"
#include "loading/asset_api/compact_skinning_api.h"
#include "loading/asset_api/item_roads.h"
#include "assets/compact_skinning_data_item.h"

using asset_api::CompactBuffer;
using asset_api::CompactSkinning;
using asset_api::findItem;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

kyxAvatar2Result describe(const char* name, CompactBuffer buffer, kyxAvatar2CompactSkinningDataId id,
                          kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return runEntry(name, Frame::Init, [&] {
    return asset_api::describeCompactBuffer(buffer, findItem<CompactSkinning>(id).get(), id, metaData);
  });
}

kyxAvatar2Result copy(const char* name, CompactBuffer buffer, kyxAvatar2CompactSkinningDataId id, void* dataBuffer,
                      uint32_t dataBufferSize, uint32_t stride, kyxAvatar2Vector3f* normalizationOffset = nullptr,
                      kyxAvatar2Vector3f* normalizationScale = nullptr) {
  return runEntry(name, Frame::Init, [&] {
    return asset_api::copyCompactBuffer(buffer, findItem<CompactSkinning>(id).get(), id, dataBuffer, dataBufferSize,
                                        stride, normalizationOffset, normalizationScale);
  });
}

}  // namespace

extern "C" {

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_Initialize(kyxAvatar2CompactSkinningDataId id) {
  return runEntry(__func__, Frame::Init,
                  [&] { return asset_api::initializeCompactSkinning(findItem<CompactSkinning>(id).get(), id); });
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMetaData(kyxAvatar2CompactSkinningDataId id,
                                                                   kyxAvatar2CompactSkinningMetaData* metaData) {
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::getCompactSkinningMetaData(findItem<CompactSkinning>(id).get(), id, metaData);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetPositionsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::Positions, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyPositions(kyxAvatar2CompactSkinningDataId id,
                                                                     void* dataBuffer, uint32_t dataBufferSize,
                                                                     uint32_t stride,
                                                                     kyxAvatar2Vector3f* normalizationOffset,
                                                                     kyxAvatar2Vector3f* normalizationScale) {
  return copy(__func__, CompactBuffer::Positions, id, dataBuffer, dataBufferSize, stride, normalizationOffset,
              normalizationScale);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetNormalsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::Normals, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyNormals(kyxAvatar2CompactSkinningDataId id, void* dataBuffer,
                                                                   uint32_t dataBufferSize, uint32_t stride,
                                                                   kyxAvatar2Vector3f* normalizationOffset,
                                                                   kyxAvatar2Vector3f* normalizationScale) {
  return copy(__func__, CompactBuffer::Normals, id, dataBuffer, dataBufferSize, stride, normalizationOffset,
              normalizationScale);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetTangentsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::Tangents, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyTangents(kyxAvatar2CompactSkinningDataId id,
                                                                    void* dataBuffer, uint32_t dataBufferSize,
                                                                    uint32_t stride,
                                                                    kyxAvatar2Vector3f* normalizationOffset,
                                                                    kyxAvatar2Vector3f* normalizationScale) {
  return copy(__func__, CompactBuffer::Tangents, id, dataBuffer, dataBufferSize, stride, normalizationOffset,
              normalizationScale);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetJointWeightsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::JointWeights, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyJointWeights(kyxAvatar2CompactSkinningDataId id,
                                                                        void* dataBuffer, uint32_t dataBufferSize,
                                                                        uint32_t stride) {
  return copy(__func__, CompactBuffer::JointWeights, id, dataBuffer, dataBufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetJointIndicesMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::JointIndices, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyJointIndices(kyxAvatar2CompactSkinningDataId id,
                                                                        void* dataBuffer, uint32_t dataBufferSize,
                                                                        uint32_t stride) {
  return copy(__func__, CompactBuffer::JointIndices, id, dataBuffer, dataBufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetVertexReorderMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::VertexReorder, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyVertexReorder(kyxAvatar2CompactSkinningDataId id,
                                                                         void* dataBuffer, uint32_t dataBufferSize,
                                                                         uint32_t stride) {
  return copy(__func__, CompactBuffer::VertexReorder, id, dataBuffer, dataBufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetVertexInverseReorderMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::VertexInverseReorder, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyVertexInverseReorder(kyxAvatar2CompactSkinningDataId id,
                                                                                void* dataBuffer,
                                                                                uint32_t dataBufferSize,
                                                                                uint32_t stride) {
  return copy(__func__, CompactBuffer::VertexInverseReorder, id, dataBuffer, dataBufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphPositionDeltasMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::MorphPositionDeltas, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphPositionDeltas(kyxAvatar2CompactSkinningDataId id,
                                                                               void* dataBuffer,
                                                                               uint32_t dataBufferSize, uint32_t stride,
                                                                               kyxAvatar2Vector3f* normalizationOffset,
                                                                               kyxAvatar2Vector3f* normalizationScale) {
  return copy(__func__, CompactBuffer::MorphPositionDeltas, id, dataBuffer, dataBufferSize, stride, normalizationOffset,
              normalizationScale);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphNormalDeltasMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::MorphNormalDeltas, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphNormalDeltas(kyxAvatar2CompactSkinningDataId id,
                                                                             void* dataBuffer, uint32_t dataBufferSize,
                                                                             uint32_t stride,
                                                                             kyxAvatar2Vector3f* normalizationOffset,
                                                                             kyxAvatar2Vector3f* normalizationScale) {
  return copy(__func__, CompactBuffer::MorphNormalDeltas, id, dataBuffer, dataBufferSize, stride, normalizationOffset,
              normalizationScale);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphTangentDeltasMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::MorphTangentDeltas, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphTangentDeltas(kyxAvatar2CompactSkinningDataId id,
                                                                              void* dataBuffer, uint32_t dataBufferSize,
                                                                              uint32_t stride,
                                                                              kyxAvatar2Vector3f* normalizationOffset,
                                                                              kyxAvatar2Vector3f* normalizationScale) {
  return copy(__func__, CompactBuffer::MorphTangentDeltas, id, dataBuffer, dataBufferSize, stride, normalizationOffset,
              normalizationScale);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphIndicesMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::MorphIndices, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphIndices(kyxAvatar2CompactSkinningDataId id,
                                                                        void* dataBuffer, uint32_t dataBufferSize,
                                                                        uint32_t stride) {
  return copy(__func__, CompactBuffer::MorphIndices, id, dataBuffer, dataBufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphNextEntriesMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::MorphNextEntries, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphNextEntries(kyxAvatar2CompactSkinningDataId id,
                                                                            void* dataBuffer, uint32_t dataBufferSize,
                                                                            uint32_t stride) {
  return copy(__func__, CompactBuffer::MorphNextEntries, id, dataBuffer, dataBufferSize, stride);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetNumMorphsBufferMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  return describe(__func__, CompactBuffer::NumMorphs, id, metaData);
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyNumMorphsBuffer(kyxAvatar2CompactSkinningDataId id,
                                                                           void* dataBuffer, uint32_t dataBufferSize,
                                                                           uint32_t stride) {
  return copy(__func__, CompactBuffer::NumMorphs, id, dataBuffer, dataBufferSize, stride);
}

}  // extern "C"

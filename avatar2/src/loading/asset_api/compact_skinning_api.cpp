#include "loading/asset_api/compact_skinning_api.h"

#include <cstring>

#include "core/entry_frame.h"
#include "logger/logger.h"
#include "loading/asset_api/result_mapping.h"
#include "assets/compact_skinning_data_item.h"

static_assert(sizeof(kyxAvatar2CompactSkinningBufferMetaData) == 16);
static_assert(sizeof(kyxAvatar2CompactSkinningMetaData) == 148);

namespace asset_api {
namespace {

using avatar::asset::CompactBufferMetaData;
using avatar::asset::CompactDestination;
using avatar::asset::Float4;
using Result = CompactSkinning::Result;

constexpr const char* kInitialized = "Compact skinning with id %d is not initialized";
constexpr const char* kDataInitialized = "Compact skinning data with id %d is not initialized";

struct BufferSpec {
  const char* describeExport;
  const char* copyExport;
  const char* describeNotFound;
  const char* copyNotFound;
  const char* notInitialized;
  bool decodes;  // the copy hands out offset and scale
  CompactBufferMetaData (*describe)(const CompactSkinning&);
  Result (*copy)(const CompactSkinning&, const CompactDestination&, std::uint32_t, Float4&, Float4&);
};

// Adapts a copy without decoding to the common shape.
template <Result (CompactSkinning::*Copy)(const CompactDestination&, std::uint32_t) const>
Result plainCopy(const CompactSkinning& item, const CompactDestination& destination, std::uint32_t stride, Float4&,
                 Float4&) {
  return (item.*Copy)(destination, stride);
}

template <Result (CompactSkinning::*Copy)(const CompactDestination&, std::uint32_t, Float4&, Float4&) const>
Result decodedCopy(const CompactSkinning& item, const CompactDestination& destination, std::uint32_t stride,
                   Float4& offset, Float4& scale) {
  return (item.*Copy)(destination, stride, offset, scale);
}

template <CompactBufferMetaData (CompactSkinning::*Describe)() const>
CompactBufferMetaData describe(const CompactSkinning& item) {
  return (item.*Describe)();
}

const BufferSpec& specOf(CompactBuffer buffer) {
  using I = CompactSkinning;
  static const BufferSpec kSpecs[] = {
      {"kyxCompactSkinningData_GetPositionsMetaData", "kyxCompactSkinningData_CopyPositions",
       "Cannot find compact skinning positions meta data for id %d", "Cannot find compact skinning positions for id %d",
       kInitialized, true, describe<&I::getPositionsMetaData>, decodedCopy<&I::copyPositions>},
      {"kyxCompactSkinningData_GetNormalsMetaData", "kyxCompactSkinningData_CopyNormals",
       "Cannot find compact skinning normals for id %d", "Cannot find compact skinning normals for id %d", kInitialized,
       true, describe<&I::getNormalsMetaData>, decodedCopy<&I::copyNormals>},
      {"kyxCompactSkinningData_GetTangentsMetaData", "kyxCompactSkinningData_CopyTangents",
       "Cannot find compact skinning tangents for id %d", "Cannot find compact skinning tangents for id %d",
       kInitialized, true, describe<&I::getTangentsMetaData>, decodedCopy<&I::copyTangents>},
      {"kyxCompactSkinningData_GetJointWeightsMetaData", "kyxCompactSkinningData_CopyJointWeights",
       "Cannot find joint weights meta data for compact skinning data with id %d",
       "Cannot find joint weights buffer for compact skinning with id %d", kDataInitialized, false,
       describe<&I::getJointWeightsMetaData>, plainCopy<&I::copyJointWeights>},
      {"kyxCompactSkinningData_GetJointIndicesMetaData", "kyxCompactSkinningData_CopyJointIndices",
       "Cannot find joint indices meta data for compact skinning data with id %d",
       "Cannot find joint indices buffer for compact skinning with id %d", kDataInitialized, false,
       describe<&I::getJointIndicesMetaData>, plainCopy<&I::copyJointIndices>},
      {"kyxCompactSkinningData_GetVertexReorderMetaData", "kyxCompactSkinningData_CopyVertexReorder",
       "Cannot find compact skinning vertex reorder metadata for id %d",
       "Cannot find compact skinning vertex reorder buffer for id %d", kInitialized, false,
       describe<&I::getVertexReorderMetaData>, plainCopy<&I::copyVertexReorder>},
      {"kyxCompactSkinningData_GetVertexInverseReorderMetaData", "kyxCompactSkinningData_CopyVertexInverseReorder",
       "Cannot find compact skinning vertex inverse reorder metadata for id %d",
       "Cannot find compact skinning vertex inverse reorder buffer for id %d", kDataInitialized, false,
       describe<&I::getVertexInverseReorderMetaData>, plainCopy<&I::copyVertexInverseReorder>},
      {"kyxCompactSkinningData_GetMorphPositionDeltasMetaData", "kyxCompactSkinningData_CopyMorphPositionDeltas",
       "Cannot find morph target position metadata for id %d",
       "Cannot find compact skinning morph target position deltas for id %d", kInitialized, true,
       describe<&I::getMorphPositionDeltasMetaData>, decodedCopy<&I::copyMorphPositionDeltas>},
      {"kyxCompactSkinningData_GetMorphNormalDeltasMetaData", "kyxCompactSkinningData_CopyMorphNormalDeltas",
       "Cannot find morph target normals metadata for id %d",
       "Cannot find compact skinning morph target normal deltas for id %d", kInitialized, true,
       describe<&I::getMorphNormalDeltasMetaData>, decodedCopy<&I::copyMorphNormalDeltas>},
      {"kyxCompactSkinningData_GetMorphTangentDeltasMetaData", "kyxCompactSkinningData_CopyMorphTangentDeltas",
       "Cannot find morph target tangents metadata for id %d",
       "Cannot find compact skinning morph target tangent deltas for id %d", kInitialized, true,
       describe<&I::getMorphTangentDeltasMetaData>, decodedCopy<&I::copyMorphTangentDeltas>},
      {"kyxCompactSkinningData_GetMorphIndicesMetaData", "kyxCompactSkinningData_CopyMorphIndices",
       "Cannot find morph target indices buffer for id %d", "Cannot find compact skinning morph target indices for id %d",
       kInitialized, false, describe<&I::getMorphIndicesMetaData>, plainCopy<&I::copyMorphIndices>},
      {"kyxCompactSkinningData_GetMorphNextEntriesMetaData", "kyxCompactSkinningData_CopyMorphNextEntries",
       "Cannot find next entries buffer for id %d", "Cannot find compact skinning next entry buffer for id %d",
       kInitialized, false, describe<&I::getMorphNextEntriesMetaData>, plainCopy<&I::copyMorphNextEntries>},
      {"kyxCompactSkinningData_GetNumMorphsBufferMetaData", "kyxCompactSkinningData_CopyNumMorphsBuffer",
       "Cannot find num morphs buffer meta data for compact skinning data with id %d",
       "Cannot find num morphs buffer for compact skinning with id %d", kDataInitialized, false,
       describe<&I::getNumMorphsBufferMetaData>, plainCopy<&I::copyNumMorphsBuffer>},
  };
  return kSpecs[static_cast<int>(buffer)];
}

// NotFound or NotInitialized with the call's own texts, or Success when the item may be read.
kyxAvatar2Result checkItem(const CompactSkinning* item, std::uint32_t id, const char* notFound,
                           const char* notInitialized) {
  if (item == nullptr) {
    KYX_LOG(logger::Level::Error, notFound, static_cast<int>(id));
    return kyxAvatar2Result_NotFound;
  }
  if (!item->isInitialized()) {
    KYX_LOG(logger::Level::Error, notInitialized, static_cast<int>(id));
    return kyxAvatar2Result_NotInitialized;
  }
  return kyxAvatar2Result_Success;
}

// Format codes pass to the host unchanged.
kyxAvatar2ElementFormat toElementFormat(std::uint32_t format) { return static_cast<kyxAvatar2ElementFormat>(format); }

}  // namespace

kyxAvatar2Result initializeCompactSkinning(CompactSkinning* item, std::uint32_t id) {
  KYXA_REQUIRE("kyxCompactSkinningData_Initialize", id != kyxAvatar2CompactSkinningDataId_Invalid);
  if (item == nullptr) {
    KYX_LOG(logger::Level::Error, "Cannot find compact skinning data for id %d", static_cast<int>(id));
    return kyxAvatar2Result_BadParameter;
  }
  item->initialize();
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result getCompactSkinningMetaData(const CompactSkinning* item, std::uint32_t id,
                                            kyxAvatar2CompactSkinningMetaData* metaData) {
  constexpr const char* kName = "kyxCompactSkinningData_GetMetaData";
  KYXA_REQUIRE(kName, id != kyxAvatar2CompactSkinningDataId_Invalid);
  KYXA_REQUIRE(kName, metaData != nullptr);
  if (const auto refused =
          checkItem(item, id, "Cannot find meta data for compact skinning data with id %d", kDataInitialized);
      refused != kyxAvatar2Result_Success)
    return refused;
  const avatar::asset::CompactSkinningMetaData source = item->getMetaData();
  metaData->morphedVertexCount = source.numMorphedVertices;
  metaData->activeVertexCount = source.numDeformedVertices;
  metaData->staticVertexCount = source.numStaticVertices;
  metaData->maxMorphsPerVertex = source.maxMorphsPerVertex;
  metaData->noClientConversion = source.isClientSpaceIdentity ? 1u : 0u;
  std::memcpy(metaData->clientMatrix, source.clientSpaceMatrix.data(), sizeof metaData->clientMatrix);
  std::memcpy(metaData->inverseClientMatrix, source.inverseClientSpaceMatrix.data(),
              sizeof metaData->inverseClientMatrix);
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result describeCompactBuffer(CompactBuffer buffer, const CompactSkinning* item, std::uint32_t id,
                                       kyxAvatar2CompactSkinningBufferMetaData* metaData) {
  const BufferSpec& spec = specOf(buffer);
  KYXA_REQUIRE(spec.describeExport, id != kyxAvatar2CompactSkinningDataId_Invalid);
  KYXA_REQUIRE(spec.describeExport, metaData != nullptr);
  if (const auto refused = checkItem(item, id, spec.describeNotFound, spec.notInitialized);
      refused != kyxAvatar2Result_Success)
    return refused;
  const CompactBufferMetaData record = spec.describe(*item);
  *metaData = {toElementFormat(record.format), record.sizeBytes, record.elementSizeBytes, record.count};
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result copyCompactBuffer(CompactBuffer buffer, const CompactSkinning* item, std::uint32_t id,
                                   void* dataBuffer, std::uint32_t dataBufferSize, std::uint32_t stride,
                                   kyxAvatar2Vector3f* normalizationOffset, kyxAvatar2Vector3f* normalizationScale) {
  const BufferSpec& spec = specOf(buffer);
  KYXA_REQUIRE(spec.copyExport, id != kyxAvatar2CompactSkinningDataId_Invalid);
  KYXA_REQUIRE(spec.copyExport, dataBuffer != nullptr);
  if (spec.decodes) {
    KYXA_REQUIRE(spec.copyExport, normalizationOffset != nullptr);
    KYXA_REQUIRE(spec.copyExport, normalizationScale != nullptr);
  }
  if (const auto refused = checkItem(item, id, spec.copyNotFound, spec.notInitialized);
      refused != kyxAvatar2Result_Success)
    return refused;
  // A stride below the element size would let the last element run past the buffer;
  // the item refuses it along with every other size it cannot honour.
  Float4 offset{0, 0, 0, 0};
  Float4 scale{1, 1, 1, 1};
  const Result result = spec.copy(*item, CompactDestination{dataBufferSize, dataBuffer}, stride, offset, scale);
  if (result.isOk() && spec.decodes) {
    *normalizationOffset = {offset[0], offset[1], offset[2]};
    *normalizationScale = {scale[0], scale[1], scale[2]};
  }
  return assetErrorToResult(result);
}

}  // namespace asset_api

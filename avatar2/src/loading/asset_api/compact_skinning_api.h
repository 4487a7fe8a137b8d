#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_AssetCompactSkinning.h"

namespace avatar::asset {
class CompactSkinningDataItem;
}

// What the compact skinning exports do once the item is looked up (null when the id
// names none).
namespace asset_api {

using CompactSkinning = avatar::asset::CompactSkinningDataItem;

enum class CompactBuffer {
  Positions,
  Normals,
  Tangents,
  JointWeights,
  JointIndices,
  VertexReorder,
  VertexInverseReorder,
  MorphPositionDeltas,
  MorphNormalDeltas,
  MorphTangentDeltas,
  MorphIndices,
  MorphNextEntries,
  NumMorphs,
};

kyxAvatar2Result initializeCompactSkinning(CompactSkinning* item, std::uint32_t id);
kyxAvatar2Result getCompactSkinningMetaData(const CompactSkinning* item, std::uint32_t id,
                                            kyxAvatar2CompactSkinningMetaData* metaData);
kyxAvatar2Result describeCompactBuffer(CompactBuffer buffer, const CompactSkinning* item, std::uint32_t id,
                                       kyxAvatar2CompactSkinningBufferMetaData* metaData);
// The buffers without a decoding pass null offset and scale.
kyxAvatar2Result copyCompactBuffer(CompactBuffer buffer, const CompactSkinning* item, std::uint32_t id,
                                   void* dataBuffer, std::uint32_t dataBufferSize, std::uint32_t stride,
                                   kyxAvatar2Vector3f* normalizationOffset, kyxAvatar2Vector3f* normalizationScale);

}  // namespace asset_api

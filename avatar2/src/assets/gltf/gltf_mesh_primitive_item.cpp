/*
 * Builds one drawable part of a mesh from a glTF primitive and later hands out its indices. The
 * factory records the index range, estimates the weighted vertex count, resolves the material,
 * obtains the vertex, morph and skinning buffers, and computes bounds last because they need the
 * vertex buffer. Index data is read in place from the shared model, so copyIndices works until
 * releaseSourceData drops the model. Indices may be 8, 16 or 32 bits wide for bounds, but 32-bit
 * ones cannot be copied out.
 */
#include "assets/gltf/gltf_mesh_primitive_item.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_material_item.h"
#include "assets/gltf/gltf_mesh_item.h"
#include "core/math/client_space.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace asset {
namespace {

constexpr float kLargest = std::numeric_limits<float>::max();

// Index i of an unsigned index list of type T.
template <typename T>
std::uint32_t indexAt(const gltf::AccessorData& data, std::uint32_t i) {
  T value;
  // Copies the bytes instead of casting the pointer, so the element need not be aligned for T.
  std::memcpy(&value, data.element(i), sizeof(T));
  return value;
}

// Positions are held four floats apart (the fourth read by no bound), so that one
// step takes all three axes.
constexpr std::size_t kLanes = 4;

// A box being widened, four lanes at a time. A lane takes a value only when it is
// beyond the bound, so of equal values (zeros of either sign) the first stays, and a
// missing coordinate widens nothing.
struct Box {
  __m128 low, high;
  void take(__m128 v) {
    low = _mm_min_ps(v, low);  // v < low ? v : low
    high = _mm_max_ps(v, high);  // v > high ? v : high
  }
  // Takes the box of values that came after this one's.
  void join(const Box& later) {
    // The later box is the first operand because these instructions return the second one on a
    // tie, which keeps the earlier value.
    low = _mm_min_ps(later.low, low);
    high = _mm_max_ps(later.high, high);
  }
};

// Widens the box to every position the indices name, in index order; indices past
// the positions are skipped. Four consecutive runs of the indices are bounded side by
// side, the last taking the indices that fill no row, and joined in their order.
template <typename T>
void growBounds(const gltf::AccessorData& indices, std::uint32_t count, const std::vector<float>& positions,
                Box& box) {
  const std::size_t vertexCount = positions.size() / kLanes;
  auto widen = [&](Box& run, std::uint32_t i) {
    const std::size_t index = indexAt<T>(indices, i);
    if (index < vertexCount) run.take(_mm_loadu_ps(&positions[index * kLanes]));
  };
  // The copies are made before any widening, so all four runs start from the same box.
  Box second = box, third = box, fourth = box;
  // With count 10, run is 2: the runs cover indices 0-1, 2-3, 4-5 and 6-7, and the loop after them
  // gives 8 and 9 to the fourth.
  const std::uint32_t run = count / 4;
  for (std::uint32_t i = 0; i < run; ++i) {
    widen(box, i);
    widen(second, run + i);
    widen(third, 2 * run + i);
    widen(fourth, 3 * run + i);
  }
  for (std::uint32_t i = 4 * run; i < count; ++i) widen(fourth, i);
  // Joining in index order gives the same result as one pass over the list, including which of two
  // equal zeros stays.
  box.join(second);
  box.join(third);
  box.join(fourth);
}

// The distinct 16-bit indices within the declared range that name a vertex.
std::uint32_t distinctIndices(const gltf::AccessorData& indices, std::uint16_t minIndex, std::uint16_t maxIndex,
                              std::uint32_t vertexCount) {
  if (!indices || minIndex > maxIndex) return 0;
  // One mark per value of the inclusive range: 10 to 12 needs three, and index 11 uses mark 1.
  std::vector<std::uint8_t> seen(std::size_t{maxIndex} - minIndex + 1, 0);
  std::uint32_t distinct = 0;
  for (std::uint32_t i = 0; i < indices.count; ++i) {
    const std::uint32_t index = indexAt<std::uint16_t>(indices, i);
    // The range test also protects the access to seen, because the declared range need not match
    // the indices really stored.
    if (index < minIndex || index > maxIndex || index >= vertexCount) continue;
    std::uint8_t& mark = seen[index - minIndex];
    // Adds 1 on the first sight of an index and 0 afterwards, so 3, 3, 5 counts as 2.
    distinct += mark == 0;
    mark = 1;
  }
  return distinct;
}

// Takes the largest element count among the accessors of all morph targets. Accessor numbers
// outside the document are skipped, and a primitive without targets gives 0.
std::uint32_t largestMorphTarget(const gltf::Model& model, const tinygltf::Primitive& primitive) {
  std::uint32_t largest = 0;
  for (const auto& target : primitive.targets) {
    for (const auto& [name, accessor] : target) {
      if (accessor < 0 || static_cast<std::size_t>(accessor) >= model.document.accessors.size()) continue;
      largest = std::max(largest, gltf::elementCount(model.document.accessors[static_cast<std::size_t>(accessor)]));
    }
  }
  return largest;
}

}  // namespace

// Clears both together, since the primitive pointer is of use only with the model. The empty
// model_ is also what isSourceDataReleased reports, and copyIndices fails with DataNotAvailable
// from then on.
void GltfMeshPrimitiveItem::releaseSourceData() {
  primitive_ = nullptr;
  model_.reset();
}

// Writes the indices as 16-bit values, widening 8-bit ones. The destination needs room for the
// smaller of indexCount_ and the stored count; on failure nothing is written to it.
AssetResult GltfMeshPrimitiveItem::copyIndices(std::uint16_t* destination) const {
  if (!model_ || !primitive_) return AssetResult::fail(AssetError::DataNotAvailable);
  const gltf::AccessorData shorts = model_->getIndices16(*primitive_);
  const gltf::AccessorData bytes = shorts ? gltf::AccessorData{} : model_->getIndices8(*primitive_);
  if (!shorts && !bytes) {
    if (model_->getIndices32(*primitive_)) {
      KYX_LOG_AS(logger::Level::Error, "GltfMeshPrimitiveItem", "Unsupported indices type (32-bit) in glTF primitive");
      return AssetResult::fail(AssetError::Unsupported);
    }
    KYX_LOG_AS(logger::Level::Error, "GltfMeshPrimitiveItem", "Missing indices in glTF primitive");
    return AssetResult::fail(AssetError::DataNotAvailable);
  }
  const gltf::AccessorData& indices = shorts ? shorts : bytes;
  const std::uint32_t count = std::min(indexCount_, indices.count);
  for (std::uint32_t i = 0; i < count; ++i) {
    destination[i] = static_cast<std::uint16_t>(shorts ? indexAt<std::uint16_t>(indices, i) : indexAt<std::uint8_t>(indices, i));
  }
  if (math::client_space::isMirrored()) {
    // Mirroring reverses the winding of triangles, so the first two corners trade places: 0, 1, 2
    // becomes 1, 0, 2. Indices left over after the last full triangle stay as they are.
    for (std::uint32_t i = 0; i + 2 < count; i += 3) std::swap(destination[i], destination[i + 1]);
  }
  return AssetResult::ok();
}

// Needs vertexBuffer_, model_ and primitive_, so it must run after the vertex buffer is set and
// before the source data is released.
void GltfMeshPrimitiveItem::computeBounds(bool widenForMorphWeights) {
  // Starts inverted, so the first position taken sets both bounds. If no position is taken, the
  // minimum stays above the maximum.
  Box box{_mm_set1_ps(kLargest), _mm_set1_ps(-kLargest)};
  const std::uint32_t vertexCount = vertexBuffer_->vertexCount();
  // The stride of four floats matches the lanes of Box; the fourth stays 0 and is dropped when the
  // bounds are stored.
  std::vector<float> positions(std::size_t{vertexCount} * kLanes, 0.0f);
  if (!vertexBuffer_->copyPositions(positions.data(), sizeof(float) * kLanes).isOk()) {
    KYX_LOG_AS(logger::Level::Error, "GltfMeshPrimitiveItem",
        "Cannot copy positions from the GLTF/GLB data - invalid source data.");
  } else {
    if (const auto shorts = model_->getIndices16(*primitive_)) {
      growBounds<std::uint16_t>(shorts, std::min(indexCount_, shorts.count), positions, box);
    } else if (const auto bytes = model_->getIndices8(*primitive_)) {
      growBounds<std::uint8_t>(bytes, std::min(indexCount_, bytes.count), positions, box);
    } else if (const auto words = model_->getIndices32(*primitive_)) {
      growBounds<std::uint32_t>(words, std::min(indexCount_, words.count), positions, box);
    } else {
      KYX_LOG_AS(logger::Level::Error, "GltfMeshPrimitiveItem", "Could not get indices for primitive");
    }
  }
  float lows[kLanes], highs[kLanes];
  _mm_storeu_ps(lows, box.low);
  _mm_storeu_ps(highs, box.high);
  const std::array<float, 3> min{lows[0], lows[1], lows[2]};
  const std::array<float, 3> max{highs[0], highs[1], highs[2]};
  boundsMin_ = skinnedBoundsMin_ = min;
  boundsMax_ = skinnedBoundsMax_ = max;
  if (widenForMorphWeights) {
    // The margins are fixed and uneven, with more room upwards in y: a y range of 0 to 1.8 becomes
    // -1 to 4.8. The plain bounds stay unwidened.
    skinnedBoundsMin_ = {min[0] - 2.0f, min[1] - 1.0f, min[2] - 2.0f};
    skinnedBoundsMax_ = {max[0] + 2.0f, max[1] + 3.0f, max[2] + 2.0f};
  }
}

std::shared_ptr<GltfMeshPrimitiveItem> createGltfMeshPrimitiveItem(
    GltfItemCollection& collection, const tinygltf::Mesh& sourceMesh, const std::shared_ptr<GltfMeshItem>& mesh,
    std::uint32_t primitiveIndex, std::uint64_t& missingMaterials, const ItemList& materials,
    const std::vector<std::string>& morphTargetNames, bool keepMorphTargets, IAssetIdSource& idSource) {
  KYX_NAMED_SCOPE("Assets: glTF mesh primitive load");
  const tinygltf::Primitive& primitive = sourceMesh.primitives[primitiveIndex];
  // A mismatch is only reported; loading goes on with the names as given.
  if (!morphTargetNames.empty() && morphTargetNames.size() != primitive.targets.size()) {
    KYX_LOG_AS(logger::Level::Warn, "GltfMeshPrimitiveItem", "Incorrect morph target count for primitive.");
  }
  auto item = std::make_shared<GltfMeshPrimitiveItem>(idSource.nextAssetId(),
                                                      sourceMesh.name + "," + std::to_string(primitiveIndex));
  const auto& model = collection.model();
  item->model_ = model;
  // Points into sourceMesh, so the caller must pass a mesh that lives as long as the item's source
  // data is in use.
  item->primitive_ = &primitive;
  item->mesh_ = mesh;
  item->indexCount_ = model->getIndexCount(primitive);
  item->minIndex_ = static_cast<std::uint16_t>(model->getMinIndex(primitive));
  const std::int32_t maxIndex = model->getMaxIndex(primitive);
  // The limit is 0xFFFE, so 0xFFFF is never stored as a maximum. A negative value, as well as one
  // like 70000, gives 0xFFFE.
  item->maxIndex_ = static_cast<std::uint16_t>(maxIndex < 0 ? 0xFFFE : std::min(maxIndex, 0xFFFE));

  const std::uint32_t vertexCount = model->getVertexCount(primitive);
  const std::uint32_t distinct =
      distinctIndices(model->getIndices16(primitive), item->minIndex_, item->maxIndex_, vertexCount);
  // The morph share is capped at the distinct count: 100 distinct indices with a largest target of
  // 40 give 140, with one of 250 they give 200. The distinct count comes from 16-bit indices
  // alone.
  item->weightedVertexCount_ = distinct + std::min(largestMorphTarget(*model, primitive), distinct);

  if (primitive.mode != TINYGLTF_MODE_TRIANGLES) {
    KYX_LOG_AS(logger::Level::Error, "GltfMeshPrimitiveItem",
        "Unsupported primitive mode in glTF primitive: %d", primitive.mode);
    return nullptr;
  }
  if (primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < materials.size()) {
    // The cast is unchecked, so the list must hold material items in the order of the document's
    // materials.
    item->material_ = std::static_pointer_cast<MaterialItem>(materials[static_cast<std::size_t>(primitive.material)]);
  } else {
    // A material index of -1 or past the list gets the shared default and is counted, so the
    // caller can see how many primitives lacked one.
    item->material_ = defaultMaterial();
    ++missingMaterials;
  }
  item->vertexBuffer_ = getGltfVertexBufferItem(collection, model, primitive, idSource.nextAssetId());
  if (!item->vertexBuffer_) return nullptr;
  if (keepMorphTargets) {
    item->morphTargetBuffer_ =
        getGltfMorphTargetBufferItem(collection, model, primitive, morphTargetNames, idSource.nextAssetId());
    // Once morph targets are to be kept, a missing buffer fails the primitive, and with it the
    // mesh.
    if (!item->morphTargetBuffer_) return nullptr;
  }
  // The result is not tested, so a primitive without skinning data still loads and reports 0 as
  // its skinning data id.
  item->compactSkinningData_ =
      avatar::asset::getGltfCompactSkinningDataItem(collection, model, primitive, idSource.nextAssetId());
  item->computeBounds(collection.hasDefaultMorphWeights());
  return item;
}

}  // namespace asset

/*
 * Builds the state behind a compact skinning item and serves its buffers. makeCompactSkinningImpl
 * counts the morph targets that move each vertex and picks a state class from the result; the
 * constructor then fixes a vertex order and fills the size and format records. The copy methods
 * later take the glTF model again, read its values through that order and write them at the
 * caller's stride. Order and records must therefore agree, and a copy whose list or source falls
 * short of its record answers DataNotAvailable. Releasing clears the order, the records and the
 * morph entries.
 */
#include "assets/gltf/gltf_compact_skinning_impl.h"

#include <cstring>
#include <limits>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "assets/gltf/gltf_compact_skinning_sources.h"
#include "assets/gltf/gltf_morph_delta_buffers.h"
#include "assets/gltf/gltf_morph_targets.h"
#include "assets/gltf/gltf_neutral_pose_buffers.h"
#include "assets/gltf/gltf_readers.h"
#include "core/math/client_space.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace avatar::asset {
namespace {

using ::asset::AssetError;
using ::asset::AssetResult;
using ::asset::CompactDataFormat;

// Joint weights and joint indices are handled four to a vertex, which is where the element sizes
// 16, 8 and 4 in the records below come from.
constexpr std::uint32_t kComponentsPerVertex = 4;
// Indexed by the attribute number of the copy methods: 0 position, 1 normal, 2 tangent. deltas_
// follows the same order, so the two must change together.
const char* const kDeltaNames[3] = {gltf::attribute::Position, gltf::attribute::Normal, gltf::attribute::Tangent};

AssetResult notAvailable() { return AssetResult::fail(AssetError::DataNotAvailable); }

// Sets a neutral offset and scale besides returning the error, so the caller's output values are
// defined although nothing was copied.
AssetResult notAvailable(Float4& offset, Float4& scale) {
  offset = {0.0f, 0.0f, 0.0f, 0.0f};
  scale = {1.0f, 1.0f, 1.0f, 0.0f};
  return notAvailable();
}

// The second field is the size of the packed data: an element size of 8 and a count of 100 give
// 800 bytes. The largest product formed here is 4 bytes for 65535 * 255 + 1 morph entries, far
// below the 32-bit limit.
CompactBufferMetaData recordOf(CompactDataFormat format, std::uint32_t elementSize, std::uint32_t count) {
  return {static_cast<std::uint32_t>(format), elementSize * count, elementSize, count};
}

// The values of a list at a stride: one block copy when they are packed.
template <typename T>
AssetResult copyValues(const std::vector<T>& values, const CompactBufferMetaData& record,
                       const CompactDestination& destination, std::uint32_t stride) {
  // The destination is checked before the data, so a refusal by checkCompactCopy is reported even
  // when the list is missing as well.
  if (auto refused = checkCompactCopy(destination, stride, record.count, sizeof(T))) return *refused;
  // The list is empty while its record still counts vertices when the weight type was unknown,
  // because no order was built then.
  if (values.size() != record.count) return notAvailable();
  auto* out = static_cast<std::uint8_t*>(destination.data);
  if (stride == sizeof(T)) {
    std::memcpy(out, values.data(), values.size() * sizeof(T));
  } else {
    // With a wider stride the bytes between elements stay as the caller left them: three 16-bit
    // values at stride 4 land at bytes 0, 4 and 8, and bytes 2 and 3 are not written.
    for (std::size_t i = 0; i < values.size(); ++i) std::memcpy(out + i * stride, &values[i], sizeof(T));
  }
  return AssetResult::ok();
}

// The records every state has; all copies answer DataNotAvailable here.
class ImplBase : public GltfCompactSkinningDataItem::Impl {
 public:
  // The client space fields are filled for every state, the uninitialised one included, so they
  // can be queried before any primitive is loaded.
  ImplBase() {
    meta_.isClientSpaceIdentity = !math::client_space::isConversionNeeded();
    const glm::mat4 matrix = math::client_space::getMatrix();
    const glm::mat4 inverse = glm::inverse(matrix);
    // glm stores matrices by column, and the 16 floats are copied in that order without
    // transposing.
    std::memcpy(meta_.clientSpaceMatrix.data(), glm::value_ptr(matrix), sizeof(meta_.clientSpaceMatrix));
    std::memcpy(meta_.inverseClientSpaceMatrix.data(), glm::value_ptr(inverse), sizeof(meta_.inverseClientSpaceMatrix));
  }

  // Derived states override this to drop their own lists too, and must call the base version so
  // that the records go with them.
  void releaseSourceData() override {
    // This clears the client space matrices as well; they are set in the constructor and nowhere
    // else, so they do not come back on this object.
    meta_ = {};
    jointWeights_ = jointIndices_ = morphIndices_ = morphNextEntries_ = vertexReorder_ = numMorphsBuffer_ = {};
    neutral_ = {};
    deltas_ = {};
  }

  CompactBufferMetaData getPositionsMetaData() const override { return neutral_[0].metaData; }
  CompactBufferMetaData getNormalsMetaData() const override { return neutral_[1].metaData; }
  CompactBufferMetaData getTangentsMetaData() const override { return neutral_[2].metaData; }
  CompactBufferMetaData getJointWeightsMetaData() const override { return jointWeights_; }
  CompactBufferMetaData getJointIndicesMetaData() const override { return jointIndices_; }
  CompactBufferMetaData getMorphIndicesMetaData() const override { return morphIndices_; }
  CompactBufferMetaData getMorphNextEntriesMetaData() const override { return morphNextEntries_; }
  CompactBufferMetaData getMorphPositionDeltasMetaData() const override { return deltas_[0].metaData; }
  CompactBufferMetaData getMorphNormalDeltasMetaData() const override { return deltas_[1].metaData; }
  CompactBufferMetaData getMorphTangentDeltasMetaData() const override { return deltas_[2].metaData; }
  CompactBufferMetaData getVertexReorderMetaData() const override { return vertexReorder_; }
  // Shares the record of the reorder list: both lists hold one 16-bit value per vertex, so format,
  // size and count are the same.
  CompactBufferMetaData getVertexInverseReorderMetaData() const override { return vertexReorder_; }
  CompactBufferMetaData getNumMorphsBufferMetaData() const override { return numMorphsBuffer_; }
  CompactSkinningMetaData getMetaData() const override { return meta_; }

  Result copyNeutral(int, const gltf::Model*, const tinygltf::Primitive*, const CompactDestination&, std::uint32_t,
                     Float4& offset, Float4& scale) const override {
    return notAvailable(offset, scale);
  }
  Result copyJointWeights(const gltf::Model*, const tinygltf::Primitive*, const CompactDestination&,
                          std::uint32_t) const override {
    return notAvailable();
  }
  Result copyJointIndices(const gltf::Model*, const tinygltf::Primitive*, const CompactDestination&,
                          std::uint32_t) const override {
    return notAvailable();
  }
  Result copyMorphIndices(const CompactDestination&, std::uint32_t) const override { return notAvailable(); }
  Result copyMorphNextEntries(const CompactDestination&, std::uint32_t) const override { return notAvailable(); }
  Result copyMorphDeltas(int, const gltf::Model*, const tinygltf::Primitive*, const CompactDestination&,
                         std::uint32_t, Float4& offset, Float4& scale) const override {
    return notAvailable(offset, scale);
  }
  Result copyVertexReorder(const CompactDestination&, std::uint32_t) const override { return notAvailable(); }
  Result copyVertexInverseReorder(const CompactDestination&, std::uint32_t) const override { return notAvailable(); }
  Result copyNumMorphsBuffer(const CompactDestination&, std::uint32_t) const override { return notAvailable(); }

 protected:
  CompactSkinningMetaData meta_;
  CompactBufferMetaData jointWeights_;
  CompactBufferMetaData jointIndices_;
  CompactBufferMetaData morphIndices_;
  CompactBufferMetaData morphNextEntries_;
  CompactBufferMetaData vertexReorder_;
  CompactBufferMetaData numMorphsBuffer_;
  // Element 0 describes positions, 1 normals and 2 tangents; copyNeutral indexes it directly with
  // its attribute number.
  NeutralPoseBuffers neutral_;
  std::array<MorphDeltaBuffer, 3> deltas_;
};

// Adds nothing to the base: the buffer records keep their initial values, and each copy is
// refused.
class ImplUninitialized final : public ImplBase {};

using OrderByInfluence = void (*)(std::uint16_t, const gltf::AccessorData&, std::uint32_t, gltf::VertexOrder&);
using OrderByMorphs = void (*)(std::uint16_t, const std::vector<std::uint8_t>&, const gltf::AccessorData&,
                               std::uint32_t, gltf::VertexOrder&);
// How weights of one component type are stored and ordered.
struct WeightType {
  CompactDataFormat format;
  std::uint32_t elementSize;
  // The two function pointers hold the instantiation for the stored component type, so setupJoints
  // can order vertices without being a template itself.
  OrderByInfluence byInfluence;
  OrderByMorphs byMorphs;
};

// Maps the glTF component type to a storage format, the bytes of four components and the matching
// ordering functions. Weights are copied as stored, so the format has to describe the source data:
// four unsigned shorts make an 8-byte UNorm16 element.
std::optional<WeightType> weightType(std::int32_t componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return WeightType{CompactDataFormat::Float32, 16, gltf::orderVerticesByInfluence<float>,
                        gltf::orderVerticesByMorphsAndInfluence<float>};
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return WeightType{CompactDataFormat::UNorm16, 8, gltf::orderVerticesByInfluence<std::uint16_t>,
                        gltf::orderVerticesByMorphsAndInfluence<std::uint16_t>};
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return WeightType{CompactDataFormat::UNorm8, 4, gltf::orderVerticesByInfluence<std::uint8_t>,
                        gltf::orderVerticesByMorphsAndInfluence<std::uint8_t>};
    default:
      KYX_LOG_AS(logger::Level::Error, "GltfCompactSkinningImpl", "Unhandled joint weights type %d", componentType);
      return std::nullopt;
  }
}

// The states with a vertex order: neutral pose, joints and the reorder lists.
class ImplInitializedBase : public ImplBase {
 public:
  // The order goes together with the records. Clearing just one of them would leave the size
  // comparisons in the copies with a mismatch.
  void releaseSourceData() override {
    ImplBase::releaseSourceData();
    order_ = {};
  }

  Result copyNeutral(int attribute, const gltf::Model* model, const tinygltf::Primitive* primitive,
                     const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                     Float4& scale) const override {
    // The attribute is used as an index without a range check, so it must be 0, 1 or 2.
    const NeutralPoseBuffer& buffer = neutral_[static_cast<std::size_t>(attribute)];
    if (!model || !primitive) {
      // The destination is still checked without a model, so that its errors take precedence over
      // DataNotAvailable. No element is read on this path, hence the element size of 0.
      if (auto refused = checkCompactCopy(destination, stride, buffer.metaData.count, 0)) return *refused;
      return notAvailable();
    }
    return copyNeutralPose(buffer, attribute, order_, *model, *primitive, destination, stride, offset, scale);
  }
  Result copyJointWeights(const gltf::Model* model, const tinygltf::Primitive* primitive,
                          const CompactDestination& destination, std::uint32_t stride) const override {
    // A null model or primitive becomes an empty source, which copyJoint refuses after it has
    // checked the destination.
    return copyJoint(jointWeights_, model && primitive ? gltf::jointWeightsSpan(*model, *primitive)
                                                       : gltf::AccessorData{},
                     destination, stride);
  }
  Result copyJointIndices(const gltf::Model* model, const tinygltf::Primitive* primitive,
                          const CompactDestination& destination, std::uint32_t stride) const override {
    return copyJoint(jointIndices_, model && primitive ? gltf::jointIndicesSpan(*model, *primitive)
                                                       : gltf::AccessorData{},
                     destination, stride);
  }
  Result copyVertexReorder(const CompactDestination& destination, std::uint32_t stride) const override {
    return copyValues(order_.reorder, vertexReorder_, destination, stride);
  }
  Result copyVertexInverseReorder(const CompactDestination& destination, std::uint32_t stride) const override {
    return copyValues(order_.inverseReorder, vertexReorder_, destination, stride);
  }

 protected:
  // The joint weights and indices records; the order for the weights' component
  // type (without WEIGHTS_0 the weights count as FLOAT). False for an unknown type.
  bool setupJoints(const gltf::Model& model, const tinygltf::Primitive& primitive, std::uint16_t vertexCount,
                   const std::vector<std::uint8_t>* numMorphs) {
    // jointWeightsSource leaves this value alone when the primitive has no WEIGHTS_0, so the
    // default selects the float path. With an empty source every vertex then counts as having no
    // influences.
    std::int32_t componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    const gltf::AccessorData weights = gltf::jointWeightsSource(model, primitive, componentType);
    const std::optional<WeightType> type = weightType(componentType);
    // For an unknown type order_ stays empty and jointWeights_ keeps its initial value. The
    // remaining records are still filled in, and the false result tells ImplT not to build entries
    // on the missing order.
    if (type) {
      if (numMorphs) {
        type->byMorphs(vertexCount, *numMorphs, weights, kComponentsPerVertex, order_);
      } else {
        type->byInfluence(vertexCount, weights, kComponentsPerVertex, order_);
      }
      jointWeights_ = recordOf(type->format, type->elementSize, vertexCount);
    }
    // The type is 0 when the primitive has no JOINTS_0, so a missing attribute also ends up in the
    // default branch and logs the warning.
    switch (gltf::jointIndicesComponentType(model, primitive)) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: jointIndices_ = recordOf(CompactDataFormat::UInt8, 4, vertexCount); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        jointIndices_ = recordOf(CompactDataFormat::UInt16, 8, vertexCount);
        break;
      default:
        KYX_LOG_AS(logger::Level::Warn, "GltfCompactSkinningImpl", "Unhandled joint indices component type");
        // The vertex count is kept, but the element size of 0 makes copyJoint answer
        // DataNotAvailable.
        jointIndices_ = {0, 0, 0, vertexCount};
    }
    setupNeutralPoseBuffers(neutral_, model, primitive, vertexCount);
    vertexReorder_ = recordOf(CompactDataFormat::UInt16, 2, vertexCount);
    // These totals come from order_, so they have to be read after the ordering call above.
    // Without morphs the morphed count and the maximum remain at their initial 0.
    meta_.numMorphedVertices = order_.numMorphedVertices;
    meta_.numStaticVertices = order_.numStaticVertices;
    meta_.maxMorphsPerVertex = order_.maxMorphsPerVertex;
    // Static vertices are last in the order, so the deformed ones form its front: with 100
    // vertices of which 30 are static, positions 0 to 69 are deformed.
    meta_.numDeformedVertices = static_cast<std::uint32_t>(order_.reorder.size()) - order_.numStaticVertices;
    return type.has_value();
  }

  gltf::VertexOrder order_;

 private:
  // Writes one joint element per vertex in skinning order. Weights and indices share it, because
  // they differ just in the record and the source span.
  Result copyJoint(const CompactBufferMetaData& record, const gltf::AccessorData& source,
                   const CompactDestination& destination, std::uint32_t stride) const {
    if (auto refused = checkCompactCopy(destination, stride, record.count, record.elementSizeBytes)) return *refused;
    // The model is handed in again for each copy, so its data is compared with the record made at
    // set-up. Too few elements or a stride narrower than an element would make the loop read the
    // wrong bytes or run past the source.
    if (!source || record.elementSizeBytes == 0 || source.count < record.count ||
        source.stride < record.elementSizeBytes || order_.reorder.size() != record.count) {
      return notAvailable();
    }
    auto* out = static_cast<std::uint8_t*>(destination.data);
    for (std::size_t k = 0; k < order_.reorder.size(); ++k) {
      // The destination runs in skinning order and the source is looked up: with reorder {2, 0,
      // 1}, source element 2 is written first. The inverse list would scatter the data wrongly.
      std::memcpy(out + k * stride, source.element(order_.reorder[k]), record.elementSizeBytes);
    }
    return AssetResult::ok();
  }
};

class ImplNoMorphs final : public ImplInitializedBase {
 public:
  // The result of setupJoints can be dropped here: no morph entries depend on the order, and after
  // an unknown weight type the reorder copies refuse because the empty lists do not match the
  // record.
  ImplNoMorphs(const gltf::Model& model, const tinygltf::Primitive& primitive, std::uint16_t vertexCount) {
    setupJoints(model, primitive, vertexCount, nullptr);
  }
};

template <typename EntryIndex>
class ImplT final : public ImplInitializedBase {
 public:
  // The order of steps matters: setupJoints fills order_, the vertex lists move into entries_, and
  // buildMorphEntries then works from both. numMorphs has one value per vertex, and its size fits
  // 16 bits because the factory has checked it.
  ImplT(const gltf::Model& model, const tinygltf::Primitive& primitive, std::uint32_t entryCount,
        const std::vector<std::uint8_t>& numMorphs, std::vector<std::vector<std::uint16_t>> targetVertexLists) {
    const auto vertexCount = static_cast<std::uint16_t>(numMorphs.size());
    const bool ordered = setupJoints(model, primitive, vertexCount, &numMorphs);
    entries_.targetVertexLists = std::move(targetVertexLists);
    if (ordered) gltf::buildMorphEntries(entryCount, order_, numMorphs, entries_);
    // The record has to state the width of EntryIndex, since copyMorphNextEntries copies the
    // stored values without converting them.
    morphNextEntries_ = recordOf(sizeof(EntryIndex) == 2 ? CompactDataFormat::UInt16 : CompactDataFormat::UInt32,
                                 sizeof(EntryIndex), entryCount);
    // Counts morphed vertices, not all of them. They come first in the order, so with 20 morphed
    // out of 100 vertices the buffer covers positions 0 to 19. It needs the count from
    // setupJoints.
    numMorphsBuffer_ = recordOf(CompactDataFormat::UInt8, 1, order_.numMorphedVertices);
    // One byte per entry is enough because the factory admits at most 255 targets, numbered 0 to
    // 254.
    morphIndices_ = recordOf(CompactDataFormat::UInt8, 1, entryCount);
    for (int a = 0; a < 3; ++a) {
      setupMorphDeltaBuffer(deltas_[static_cast<std::size_t>(a)], model, primitive, kDeltaNames[a], a, entryCount);
    }
  }

  void releaseSourceData() override {
    ImplInitializedBase::releaseSourceData();
    entries_ = {};
  }

  Result copyMorphIndices(const CompactDestination& destination, std::uint32_t stride) const override {
    if (auto refused = checkCompactCopy(destination, stride, morphIndices_.count, 1)) return *refused;
    // nextEntries stays empty when the constructor skipped buildMorphEntries, and its size then
    // differs from the recorded entry count. Without this test the walk below would run on unbuilt
    // entries.
    if (entries_.nextEntries.size() != morphIndices_.count) return notAvailable();
    auto* out = static_cast<std::uint8_t*>(destination.data);
    gltf::forEachMorphEntry(order_, entries_, [&](std::size_t target, std::uint16_t, EntryIndex entry) {
      // The entry number gives the slot, so the result does not depend on the order in which the
      // walk visits targets. The multiplication is done in size_t to avoid a 32-bit overflow with
      // large strides.
      out[std::size_t{stride} * entry] = static_cast<std::uint8_t>(target);
    });
    out[std::size_t{stride} * (morphIndices_.count - 1)] = 0;
    return AssetResult::ok();
  }
  Result copyMorphNextEntries(const CompactDestination& destination, std::uint32_t stride) const override {
    return copyValues(entries_.nextEntries, morphNextEntries_, destination, stride);
  }
  Result copyNumMorphsBuffer(const CompactDestination& destination, std::uint32_t stride) const override {
    return copyValues(entries_.numMorphsBuffer, numMorphsBuffer_, destination, stride);
  }
  Result copyMorphDeltas(int attribute, const gltf::Model* model, const tinygltf::Primitive* primitive,
                         const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                         Float4& scale) const override {
    const MorphDeltaBuffer& buffer = deltas_[static_cast<std::size_t>(attribute)];
    if (!model || !primitive) {
      if (auto refused = checkCompactCopy(destination, stride, buffer.metaData.count, 0)) return *refused;
      return notAvailable();
    }
    // The namespace is spelled out because the member function of the same name hides the free
    // function inside this class.
    return avatar::asset::copyMorphDeltas(buffer, order_, entries_, *model, *primitive, kDeltaNames[attribute],
                                          destination, stride, offset, scale);
  }

 private:
  gltf::MorphEntries<EntryIndex> entries_;
};

// Marks the vertices a target's sparse indices move; indices at or past the vertex
// count are skipped.
void markTargetVertices(const gltf::SparseIndices& indices, std::vector<std::uint8_t>& numMorphs,
                        std::vector<std::uint8_t>& touched, std::uint64_t& pairs) {
  for (std::uint32_t p = 0; p < indices.count; ++p) {
    const std::uint32_t vertex = indices.at(p);
    // touched covers a single target, so a vertex listed for position, normal and tangent, or
    // listed twice, counts once: vertex 5 moved by targets 0 and 2 ends with numMorphs[5] = 2 and
    // adds 2 to pairs.
    if (vertex >= numMorphs.size() || touched[vertex]) continue;
    touched[vertex] = 1;
    // Cannot wrap: a vertex gains at most one per target, and the caller allows no more than 255
    // targets.
    ++numMorphs[vertex];
    ++pairs;
  }
}

}  // namespace

std::unique_ptr<GltfCompactSkinningDataItem::Impl> makeUninitializedCompactSkinningImpl() {
  return std::make_unique<ImplUninitialized>();
}

// Makes one pass over the morph targets to learn which vertices each moves, then chooses the
// state: without any moved vertex the one without morph buffers, otherwise one whose entry index
// is as narrow as the entry count permits.
std::unique_ptr<GltfCompactSkinningDataItem::Impl> makeCompactSkinningImpl(const gltf::Model& model,
                                                                           const tinygltf::Primitive& primitive) {
  const std::uint32_t vertexCount = model.getVertexCount(primitive);
  const std::size_t targetCount = primitive.targets.size();
  // The limits come from the storage: positions and vertices are held in 16 bits, morph counts and
  // target numbers in 8. The narrowing casts further down rely on this check.
  if (vertexCount > std::numeric_limits<std::uint16_t>::max() ||
      targetCount > std::numeric_limits<std::uint8_t>::max()) {
    KYX_LOG_AS(logger::Level::Error, "GltfCompactSkinningImpl",
            "Compact skinning supports at most 65535 vertices and 255 morph targets, the primitive has %u and %zu",
            vertexCount, targetCount);
    return nullptr;
  }
  std::vector<std::uint8_t> numMorphs(vertexCount, 0);
  std::vector<std::vector<std::uint16_t>> targetVertexLists(targetCount);
  std::uint64_t pairs = 0;
  std::vector<std::uint8_t> touched;
  for (std::size_t t = 0; t < targetCount; ++t) {
    // Has to be cleared for each target but not for each attribute, so that the three attributes
    // of one target are merged.
    touched.assign(vertexCount, 0);
    for (const char* name : kDeltaNames) {
      if (auto indices = gltf::morphTargetSparseIndices(model, primitive, static_cast<std::int32_t>(t), name)) {
        markTargetVertices(*indices, numMorphs, touched, pairs);
      }
    }
    // Scanning by vertex number gives each list in ascending order without duplicates, whatever
    // order the sparse indices had.
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
      if (touched[v]) targetVertexLists[t].push_back(static_cast<std::uint16_t>(v));
    }
  }
  const auto n = static_cast<std::uint16_t>(vertexCount);
  if (pairs == 0) return std::make_unique<ImplNoMorphs>(model, primitive, n);
  // There is one entry more than there are vertex and target pairs. 65534 pairs make 65535 entries
  // and still use 16-bit indices; 65535 pairs make 65536 and switch to 32 bits.
  const std::uint64_t entryCount = pairs + 1;
  if (entryCount > std::numeric_limits<std::uint16_t>::max()) {
    // The cast to 32 bits loses nothing, as 65535 vertices times 255 targets plus one is about
    // 16.7 million.
    return std::make_unique<ImplT<std::uint32_t>>(model, primitive, static_cast<std::uint32_t>(entryCount),
                                                  numMorphs, std::move(targetVertexLists));
  }
  return std::make_unique<ImplT<std::uint16_t>>(model, primitive, static_cast<std::uint32_t>(entryCount), numMorphs,
                                                std::move(targetVertexLists));
}

}  // namespace avatar::asset

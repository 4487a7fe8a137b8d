/*
 * Prepares and fills the buffer of morph target deltas for one attribute of a primitive.
 * setupMorphDeltaBuffer must run first: from the model's quantization settings it picks the output
 * format and the copy function, encodes a zero delta and records the offset and scale for
 * decoding. copyMorphDeltas then walks the morph entries and writes one element for each, taken
 * from the target's sparse data or from the zero delta. A setup that returns early leaves the
 * buffer as it was, and a fresh buffer is then refused by the copy.
 */
#include "assets/gltf/gltf_morph_delta_buffers.h"

#include "assets/gltf/gltf_mesh_quantization.h"
#include "assets/gltf/gltf_morph_targets.h"
#include "assets/gltf/gltf_quantized_forms.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace avatar::asset {
namespace {

using ::asset::CompactDataFormat;

// How one quantization method is delivered: elementSize is the size of the written element, which
// can differ from the stored element that copyElement reads.
struct DeltaFormat {
  CompactDataFormat format;
  std::uint32_t elementSize;
  CopyElement copyElement;
  bool boxed;  // offset and scale from the attribute's box
};

}  // namespace

void setupMorphDeltaBuffer(MorphDeltaBuffer& buffer, const gltf::Model& model, const tinygltf::Primitive& primitive,
                           const char* attribute, std::int32_t attributeNumber, std::uint32_t entryCount) {
  if (entryCount == 0) return;
  gltf::MeshQuantizationSettings settings;
  if (!gltf::readMeshQuantizationSettings(model, settings)) {
    KYX_LOG_AS(logger::Level::Warn, "GltfCompactSkinningDataItemImpl",
        "No quantization settings for deltas buffer %d", attributeNumber);
    return;
  }
  // Only target 0 is asked for the attribute, so it decides for the whole primitive. Later targets
  // may lack it and then receive zero deltas.
  const auto box = settings.attributeBoxes.find(attribute);
  if (box == settings.attributeBoxes.end() || !gltf::primitiveMorphTargetHasAttribute(primitive, 0, attribute)) return;
  DeltaFormat delta;
  switch (settings.method) {
    case gltf::Float: delta = {CompactDataFormat::Float32, 12, copy12Bytes, false}; break;
    case gltf::Short: delta = {CompactDataFormat::SNorm16, 6, copy6Bytes, true}; break;
    case gltf::Snorm10: delta = {CompactDataFormat::Packed1010102, 4, copySnorm10SharedExponent, true}; break;
    case gltf::Byte:
    case gltf::Half:
      KYX_LOG_AS(logger::Level::Warn, "GltfDataConversion", "Unsupported quantization method: %d", settings.method);
      // The null copy function makes copyMorphDeltas answer DataNotAvailable, although the
      // metadata below is still filled in, with an element size of 0.
      delta = {CompactDataFormat::None, 0, nullptr, settings.method == gltf::Byte};
      break;
    default:
      KYX_LOG_AS(logger::Level::Warn, "GltfCompactSkinningDataItemImpl",
          "Unhandled quantization method, a data format may be incorrect");
      return;
  }
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  // Zero goes through the same encoding as the stored deltas, because its code need not be all
  // zero bits. If a value decodes as offset + scale * code, centre 0.5 and scale 0.5 need the code
  // -1 to give 0.
  gltf::quantizeDeltas(settings.version, settings.method, zero, box->second, 1, buffer.zeroElement);
  // The total size assumes packed elements: 4 entries of 6 bytes make 24. The caller's stride only
  // matters in copyMorphDeltas.
  buffer.metaData = {static_cast<std::uint32_t>(delta.format), delta.elementSize * entryCount, delta.elementSize,
                     entryCount};
  buffer.copyElement = delta.copyElement;
  // Offset 0 and scale 1 leave values unchanged, which is what unboxed formats need. The fourth
  // component has scale 0, so it contributes nothing.
  buffer.offset = {0.0f, 0.0f, 0.0f, 0.0f};
  buffer.scale = {1.0f, 1.0f, 1.0f, 0.0f};
  if (!delta.boxed) return;
  // The scale the stored deltas were normalised by: the full extent before
  // version 2, the half extent from it on.
  for (int i = 0; i < 3; ++i) {
    const gltf::BoxAxis axis = gltf::boxAxis(box->second, i, settings.method, settings.version);
    buffer.offset[static_cast<std::size_t>(i)] = axis.centre;
    buffer.scale[static_cast<std::size_t>(i)] = axis.scale;
  }
}

// Merges two sequences: the walk over the morph entries and, for each target, its sparse list of
// changed vertices. entry is the slot to write, so the order of the walk does not have to be the
// order of the output.
template <typename EntryIndex>
::asset::AssetResult copyMorphDeltas(const MorphDeltaBuffer& buffer, const gltf::VertexOrder& order,
                                     const gltf::MorphEntries<EntryIndex>& entries, const gltf::Model& model,
                                     const tinygltf::Primitive& primitive, const char* attribute,
                                     const CompactDestination& destination, std::uint32_t stride,
                                     std::array<float, 4>& offset, std::array<float, 4>& scale) {
  using ::asset::AssetError;
  using ::asset::AssetResult;
  // The destination is checked before anything is written; offset and scale also keep the caller's
  // values if either check fails.
  if (auto refused = checkCompactCopy(destination, stride, buffer.metaData.count, buffer.metaData.elementSizeBytes)) {
    return *refused;
  }
  // Without a vertex order (weights of an unknown type) there is no entry to follow.
  if (!buffer.copyElement || buffer.zeroElement.empty() || entries.count != buffer.metaData.count ||
      entries.nextEntries.size() != entries.count || order.inverseReorder.empty()) {
    return AssetResult::fail(AssetError::DataNotAvailable);
  }
  offset = buffer.offset;
  scale = buffer.scale;
  auto* out = static_cast<std::uint8_t*>(destination.data);
  // One view per target. An empty one, for a target without the attribute, makes all entries of
  // that target zero deltas.
  std::vector<std::optional<gltf::SparseAttributeView>> views(entries.targetVertexLists.size());
  for (std::size_t t = 0; t < views.size(); ++t) {
    views[t] = gltf::morphTargetSparseView(model, primitive, static_cast<std::int32_t>(t), attribute);
    // A view of another element layout than the zero delta's cannot be converted.
    if (views[t] && views[t]->elementSize != buffer.zeroElement.size()) views[t].reset();
  }
  // One cursor per target, moved only on a match. This needs the walk to meet a target's vertices
  // in the order of its sparse indices. With indices 2, 5, 9 and visited vertices 2, 3, 5, the
  // first takes value 0, vertex 3 gets the zero delta and vertex 5 takes value 1.
  std::vector<std::uint32_t> positions(views.size(), 0);
  gltf::forEachMorphEntry(order, entries, [&](std::size_t target, std::uint16_t vertex, EntryIndex entry) {
    // stride may be larger than the element: entry 3 at stride 8 starts at byte 24, and the
    // padding between elements is not written.
    std::uint8_t* element = out + std::size_t{stride} * entry;
    const auto& view = views[target];
    std::uint32_t& p = positions[target];
    if (view && p < view->indices.count && view->indices.at(p) == vertex) {
      buffer.copyElement(view->values + std::size_t{p} * view->elementSize, element);
      ++p;
    } else {
      buffer.copyElement(buffer.zeroElement.data(), element);
    }
  });
  // The last entry is reserved as a zero delta and written after the walk, so nothing can replace
  // it. With 5 entries this is entry 4. count is at least 1 here, since setup encodes no zero
  // element for 0 entries.
  buffer.copyElement(buffer.zeroElement.data(), out + std::size_t{stride} * (entries.count - 1));
  return AssetResult::ok();
}

// The template body is in this source file, so the two index widths are instantiated here for
// callers elsewhere to link against. Another width needs its own line.
template ::asset::AssetResult copyMorphDeltas<std::uint16_t>(const MorphDeltaBuffer&, const gltf::VertexOrder&,
                                                             const gltf::MorphEntries<std::uint16_t>&,
                                                             const gltf::Model&, const tinygltf::Primitive&,
                                                             const char*, const CompactDestination&, std::uint32_t,
                                                             std::array<float, 4>&, std::array<float, 4>&);
template ::asset::AssetResult copyMorphDeltas<std::uint32_t>(const MorphDeltaBuffer&, const gltf::VertexOrder&,
                                                             const gltf::MorphEntries<std::uint32_t>&,
                                                             const gltf::Model&, const tinygltf::Primitive&,
                                                             const char*, const CompactDestination&, std::uint32_t,
                                                             std::array<float, 4>&, std::array<float, 4>&);

}  // namespace avatar::asset

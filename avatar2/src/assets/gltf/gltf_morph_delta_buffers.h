#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_compact_elements.h"
#include "assets/gltf/gltf_model.h"
#include "assets/gltf/gltf_morph_entries.h"

// The morph-target deltas of compact skinning, one buffer per attribute laid out
// entry by entry: the stored quantized deltas converted element by element, with
// the offset and scale that de-normalise them.
namespace avatar::asset {

struct MorphDeltaBuffer {
  CompactBufferMetaData metaData;
  CopyElement copyElement = nullptr;
  std::vector<std::uint8_t> zeroElement;  // one zero delta in the stored layout
  std::array<float, 4> offset{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 4> scale{1.0f, 1.0f, 1.0f, 0.0f};
};

// Sets the buffer up for entryCount entries of the attribute ("POSITION", "NORMAL"
// or "TANGENT", numbered 0 to 2 in the logs) from the quantization settings.
void setupMorphDeltaBuffer(MorphDeltaBuffer& buffer, const gltf::Model& model, const tinygltf::Primitive& primitive,
                           const char* attribute, std::int32_t attributeNumber, std::uint32_t entryCount);

// Writes every entry's delta of the attribute at destination + stride x entry, the
// terminator's zero last. An error writes nothing, offset and scale included.
template <typename EntryIndex>
::asset::AssetResult copyMorphDeltas(const MorphDeltaBuffer& buffer, const gltf::VertexOrder& order,
                                     const gltf::MorphEntries<EntryIndex>& entries, const gltf::Model& model,
                                     const tinygltf::Primitive& primitive, const char* attribute,
                                     const CompactDestination& destination, std::uint32_t stride,
                                     std::array<float, 4>& offset, std::array<float, 4>& scale);

}  // namespace avatar::asset

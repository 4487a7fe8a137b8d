#pragma once

#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_model.h"

namespace gltf {

// The first count elements of a quantized vertex POSITION, NORMAL (three floats) or
// TANGENT (four floats) of the document, written outputStride bytes apart: count is
// what the destination holds. False when the accessor holds fewer elements.
bool readQuantizedVertexAttribute(const Model& model, const char* name, std::int32_t accessorIndex, float* output,
                                  std::uint32_t outputStride, std::uint32_t count);
// A quantized morph-target attribute as vertexCount float triples (sparse values
// scattered to their vertices, those past vertexCount left out). False when the
// accessor holds fewer elements than vertexCount.
bool readQuantizedMorphTargetAttribute(const Model& model, const char* name, std::int32_t accessorIndex,
                                       std::uint32_t vertexCount, std::vector<std::uint8_t>& out);

}  // namespace gltf

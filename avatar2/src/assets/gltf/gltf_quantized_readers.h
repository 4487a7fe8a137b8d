#pragma once

#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_model.h"

namespace gltf {

// A quantized vertex POSITION, NORMAL (three floats) or TANGENT (four floats) of
// the document, written outputStride bytes apart.
bool readQuantizedVertexAttribute(const Model& model, const char* name, std::int32_t accessorIndex, float* output,
                                  std::uint32_t outputStride);
// A quantized morph-target attribute as float triples, one per element of the
// accessor's count (sparse values scattered to their vertices).
bool readQuantizedMorphTargetAttribute(const Model& model, const char* name, std::int32_t accessorIndex,
                                       std::vector<std::uint8_t>& out);

}  // namespace gltf

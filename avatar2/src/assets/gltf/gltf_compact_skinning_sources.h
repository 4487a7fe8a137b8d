#pragma once

#include <array>
#include <cstdint>

#include "assets/gltf/gltf_model.h"

// Where the raw attribute data that the compact skinning copies read lies. Every
// source is the attribute's elements at their own stride, all inside the buffer,
// or empty when the attribute is absent or its data cannot be located.
namespace gltf {

AccessorData jointWeightsSource(const Model& model, const tinygltf::Primitive& primitive, std::int32_t& componentType);
AccessorData jointWeightsSpan(const Model& model, const tinygltf::Primitive& primitive);
AccessorData jointIndicesSpan(const Model& model, const tinygltf::Primitive& primitive);
// The bytes of one element of the attribute's accessor, 0 without one.
std::uint32_t attributeElementSize(const Model& model, const tinygltf::Primitive& primitive, const char* name);
// 0 when the primitive has no JOINTS_0.
std::int32_t jointIndicesComponentType(const Model& model, const tinygltf::Primitive& primitive);

// The stored neutral-pose attribute with the offset and scale that de-normalise it;
// empty, with offset and scale untouched, without the quantization settings.
AccessorData neutralPositionSource(const Model& model, const tinygltf::Primitive& primitive,
                                   std::array<float, 4>& offset, std::array<float, 4>& scale);
AccessorData neutralNormalSource(const Model& model, const tinygltf::Primitive& primitive,
                                 std::array<float, 4>& offset, std::array<float, 4>& scale);
AccessorData neutralTangentSource(const Model& model, const tinygltf::Primitive& primitive,
                                  std::array<float, 4>& offset, std::array<float, 4>& scale);

}  // namespace gltf

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/gltf/gltf_mesh_quantization.h"

// The stored forms of quantized vertex attributes and morph-target deltas, and their
// conversions to and from floats.
namespace gltf {

enum class VertexKind { Position, Normal, Tangent };

// Bytes of one element of each layout for a method; 0 for an unrecognised one.
std::size_t vertexElementSize(std::int32_t method);
std::size_t deltaElementSize(std::int32_t method);

// The centre and scale that de-normalise axis i of a box for a method and version.
struct BoxAxis {
  float centre;
  float scale;
};
BoxAxis boxAxis(const QuantizationBox& box, int i, std::int32_t method, std::int32_t version);

float halfToFloat(std::uint16_t half);
std::uint16_t floatToHalf(float value);

// Decodes count elements of the vertex layout (three floats per element, four for
// tangents), outputStride floats apart. A null box decodes normalised values.
bool dequantizeVertexAttribute(std::int32_t method, std::int32_t version, VertexKind kind, const QuantizationBox* box,
                               std::size_t count, const std::uint8_t* source, float* output, std::size_t outputStride);
bool dequantizeDeltas(std::int32_t version, std::int32_t method, const QuantizationBox& box, std::size_t count,
                      const std::uint8_t* source, std::vector<float>& output);
bool quantizeDeltas(std::int32_t version, std::int32_t method, const float* source, const QuantizationBox& box,
                    std::size_t count, std::vector<std::uint8_t>& output);

std::uint32_t packSnorm10x3(const std::int16_t* xyz);
std::uint32_t packSnorm10x4(const std::int16_t* xyzw);
std::uint32_t packSnorm10SharedExponent(const std::int16_t* xyz);

}  // namespace gltf

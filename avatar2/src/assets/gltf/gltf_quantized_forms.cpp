/*
 * Converts vertex attributes and morph deltas between floats and quantized forms, and packs 16-bit
 * triples into 10-bit fields of a word. Encoding and decoding both take centre and scale from
 * boxAxis, so box, method and version must be the same in both directions. Snorm10 is held as
 * 16-bit values with low bits cleared and becomes a 32-bit word in the pack functions.
 */
#include "assets/gltf/gltf_quantized_forms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/detail/type_half.hpp>

namespace gltf {
namespace {

constexpr float k16 = 1.0f / 32767.0f;
constexpr float k8 = 1.0f / 127.0f;

// Decoding needs this because the lowest integer overshoots: -128 / 127 is about -1.008 and
// becomes -1.
float clampUnit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// The normalised value of component i of a stored element.
bool normalised(std::int32_t method, const std::uint8_t* element, int i, float& out) {
  switch (method) {
    case Byte: {
      std::int8_t q;
      std::memcpy(&q, element + i, 1);
      out = clampUnit(static_cast<float>(q) * k8);
      return true;
    }
    case Short:
    case Snorm10: {
      std::int16_t q;
      std::memcpy(&q, element + 2 * i, 2);
      out = clampUnit(static_cast<float>(q) * k16);
      return true;
    }
    case Half: {
      std::uint16_t q;
      std::memcpy(&q, element + 2 * i, 2);
      out = halfToFloat(q);
      return true;
    }
    default:
      return false;
  }
}

// Rounds half away from zero; NaN stores as 0.
template <typename T>
T roundTo(float value) {
  // Converting NaN to an integer is undefined, hence the test. The value must fit T, which callers
  // ensure by clamping before they scale.
  return std::isnan(value) ? T{0} : static_cast<T>(std::round(value));
}

}  // namespace

// A box from -2 to 6 has centre 2. With the half extent 4 as scale, -1 to 1 spans the box; with
// the full extent 8, -0.5 to 0.5 does.
BoxAxis boxAxis(const QuantizationBox& box, int i, std::int32_t method, std::int32_t version) {
  const float extent = box.max[static_cast<std::size_t>(i)] - box.min[static_cast<std::size_t>(i)];
  const float half = extent * 0.5f;
  const float centre = half + box.min[static_cast<std::size_t>(i)];
  const bool fullExtent = method == Half || version < 2;
  return {centre, fullExtent ? extent : half};
}

// Three-component elements take the room of four. Float gives 0, which makes
// dequantizeVertexAttribute refuse it.
std::size_t vertexElementSize(std::int32_t method) {
  switch (method) {
    case Byte: return 4;
    case Short: case Half: case Snorm10: return 8;
    default: return 0;
  }
}

std::size_t deltaElementSize(std::int32_t method) {
  switch (method) {
    case Float: return 12;
    case Byte: return 3;
    case Short: case Half: case Snorm10: return 6;
    default: return 0;
  }
}

float halfToFloat(std::uint16_t half) { return glm::detail::toFloat32(static_cast<glm::detail::hdata>(half)); }

std::uint16_t floatToHalf(float value) { return static_cast<std::uint16_t>(glm::detail::toFloat16(value)); }

// outputStride counts floats, not bytes. An unsupported method fails before output is written.
bool dequantizeVertexAttribute(std::int32_t method, std::int32_t version, VertexKind kind, const QuantizationBox* box,
                               std::size_t count, const std::uint8_t* source, float* output, std::size_t outputStride) {
  const std::size_t size = vertexElementSize(method);
  if (size == 0) return false;
  const int components = kind == VertexKind::Tangent ? 4 : 3;
  for (std::size_t e = 0; e < count; ++e) {
    const std::uint8_t* element = source + e * size;
    float* out = output + e * outputStride;
    for (int i = 0; i < components; ++i) {
      float n = 0.0f;
      normalised(method, element, i, n);
      // The box has no fourth axis, so a tangent's last component keeps its normalised value.
      if (!box || i == 3) {
        out[i] = n;
      } else {
        const BoxAxis axis = boxAxis(*box, i, method, version);
        out[i] = n * axis.scale + axis.centre;
      }
    }
  }
  return true;
}

bool dequantizeDeltas(std::int32_t version, std::int32_t method, const QuantizationBox& box, std::size_t count,
                      const std::uint8_t* source, std::vector<float>& output) {
  const std::size_t size = deltaElementSize(method);
  // Float has a delta size but no case in normalised, so it has to be turned away here.
  if (size == 0 || method == Float) return false;
  output.assign(count * 3, 0.0f);
  for (std::size_t e = 0; e < count; ++e) {
    for (int i = 0; i < 3; ++i) {
      float n = 0.0f;
      normalised(method, source + e * size, i, n);
      const BoxAxis axis = boxAxis(box, i, method, version);
      output[e * 3 + static_cast<std::size_t>(i)] = n * axis.scale + axis.centre;
    }
  }
  return true;
}

bool quantizeDeltas(std::int32_t version, std::int32_t method, const float* source, const QuantizationBox& box,
                    std::size_t count, std::vector<std::uint8_t>& output) {
  const std::size_t size = deltaElementSize(method);
  if (size == 0) return false;
  output.assign(count * size, 0);
  for (std::size_t e = 0; e < count; ++e) {
    const float* d = source + e * 3;
    std::uint8_t* out = output.data() + e * size;
    if (method == Float) {
      std::memcpy(out, d, 12);
      continue;
    }
    float n[3];
    for (int i = 0; i < 3; ++i) {
      const BoxAxis axis = boxAxis(box, i, method, version);
      // If min equals max, a delta of that value gives 0 / 0. For the integer methods roundTo
      // stores the NaN as 0, which decodes to the centre again.
      n[i] = (d[i] - axis.centre) / axis.scale;
    }
    if (method == Byte) {
      for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(roundTo<std::int8_t>(clampUnit(n[i]) * 127.0f));
      continue;
    }
    std::int16_t q[3];
    for (int i = 0; i < 3; ++i) {
      q[i] = method == Half ? static_cast<std::int16_t>(floatToHalf(n[i]))
                            : roundTo<std::int16_t>(clampUnit(n[i]) * 32767.0f);
    }
    if (method == Snorm10) {
      // Small vectors keep more bits: a largest component of 0.2 doubles twice, so g is 2 and the
      // mask clears 4 low bits instead of 6. Thus 0.2 is stored as 6553, masked to 6544.
      float m = std::abs(n[0]);
      for (int i = 1; i < 3; ++i) m = std::abs(n[i]) > m ? std::abs(n[i]) : m;
      int g = 0;
      while (m <= 0.5f && g < 2) {
        m *= 2.0f;
        ++g;
      }
      static constexpr std::uint16_t masks[3] = {0xFFC0, 0xFFE0, 0xFFF0};
      for (auto& value : q) value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value) & masks[g]);
    }
    std::memcpy(out, q, 6);
  }
  return true;
}

// The top 10 bits of each value go in, x lowest, and bits 30 and 31 stay 0. 32767 becomes 511 and
// -32768 becomes -512, stored as 0x200.
std::uint32_t packSnorm10x3(const std::int16_t* xyz) {
  std::uint32_t word = 0;
  for (int i = 0; i < 3; ++i) word |= (static_cast<std::uint32_t>(xyz[i] >> 6) & 0x3FFu) << (10 * i);
  return word;
}

// w keeps its top two bits, sign included: 32767 gives 01 and -32767 gives 10. The unsigned cast
// stops sign bits from filling the word.
std::uint32_t packSnorm10x4(const std::int16_t* xyzw) {
  return packSnorm10x3(xyzw) | ((static_cast<std::uint32_t>(static_cast<std::uint16_t>(xyzw[3])) >> 14) << 30);
}

// g is the number of spare bits below the sign, up to 2, that the three values share, and goes in
// the top two bits. For (6553, 100, -3000) it is 2, so the shift is 4 and the fields are 409, 6
// and -188. A component of 20000 would force g to 0 and the shift to 6.
std::uint32_t packSnorm10SharedExponent(const std::int16_t* xyz) {
  int g = 2;
  for (int i = 0; i < 3; ++i) {
    const auto bits = static_cast<std::uint16_t>(xyz[i]);
    const bool b15 = bits & 0x8000, b14 = bits & 0x4000, b13 = bits & 0x2000;
    const int spare = b14 != b15 ? 0 : (b13 != b15 ? 1 : 2);
    g = std::min(g, spare);
  }
  const int shift = 6 - g;
  std::uint32_t word = static_cast<std::uint32_t>(g) << 30;
  for (int i = 0; i < 3; ++i) word |= (static_cast<std::uint32_t>(xyz[i] >> shift) & 0x3FFu) << (10 * i);
  return word;
}

}  // namespace gltf

/*
 * Turns raw bytes of a runtime scalar type into floats, 32-bit indices or component sizes. The
 * readers switch on the type and fetch through load, and half floats are decoded from their bits
 * by halfToFloat.
 */
#include "geometric/scalar_conversion.h"

#include <cmath>
#include <cstring>

namespace kyxa {
namespace {

template <class T>
T load(const unsigned char* at) {
  // Copying the bytes allows any alignment of the address, which a pointer cast would not.
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

}  // namespace

std::uint32_t scalarSize(kyxAudioScalarType type) {
  // Indexed by the enumerator's value, so the order must match kyxAudioScalarType.
  constexpr std::uint32_t kSizes[] = {1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8};
  return type >= 0 && type <= KYX_AUDIO_SCALAR_FLOAT64 ? kSizes[type] : 0;
}

float halfToFloat(std::uint16_t bits) {
  const float sign = bits & 0x8000u ? -1.0f : 1.0f;
  const int exponent = (bits >> 10) & 0x1F;
  const int mantissa = bits & 0x3FF;
  // Zero and subnormals have no implicit leading bit: mantissa 1 gives 2^-24, and mantissa 0 gives
  // a zero that keeps its sign.
  if (exponent == 0) return sign * std::ldexp(float(mantissa), -24);
  if (exponent == 31) return mantissa ? std::nanf("") : sign * INFINITY;
  // The implicit bit is put back as 0x400. For 0x3C00 the exponent is 15 and the mantissa 0, so
  // 1024 * 2^-10 = 1.
  return sign * std::ldexp(float(mantissa | 0x400), exponent - 25);
}

float readScalarAsFloat(const unsigned char* at, kyxAudioScalarType type) {
  switch (type) {
    case KYX_AUDIO_SCALAR_INT8: return float(load<std::int8_t>(at));
    case KYX_AUDIO_SCALAR_UINT8: return float(load<std::uint8_t>(at));
    case KYX_AUDIO_SCALAR_INT16: return float(load<std::int16_t>(at));
    case KYX_AUDIO_SCALAR_UINT16: return float(load<std::uint16_t>(at));
    case KYX_AUDIO_SCALAR_INT32: return float(load<std::int32_t>(at));
    case KYX_AUDIO_SCALAR_UINT32: return float(load<std::uint32_t>(at));
    case KYX_AUDIO_SCALAR_INT64: return float(load<std::int64_t>(at));
    case KYX_AUDIO_SCALAR_UINT64: return float(load<std::uint64_t>(at));
    case KYX_AUDIO_SCALAR_FLOAT16: return halfToFloat(load<std::uint16_t>(at));
    case KYX_AUDIO_SCALAR_FLOAT32: return load<float>(at);
    case KYX_AUDIO_SCALAR_FLOAT64: return float(load<double>(at));
    default: return 0.0f;
  }
}

std::uint32_t readIndex(const unsigned char* at, kyxAudioScalarType type) {
  switch (type) {
    // Widening while still signed copies the sign bit: byte 0xFF is -1 and becomes 0xFFFFFFFF.
    case KYX_AUDIO_SCALAR_INT8: return std::uint32_t(std::int32_t(load<std::int8_t>(at)));
    case KYX_AUDIO_SCALAR_UINT8: return load<std::uint8_t>(at);
    case KYX_AUDIO_SCALAR_INT16: return std::uint32_t(std::int32_t(load<std::int16_t>(at)));
    case KYX_AUDIO_SCALAR_UINT16: return load<std::uint16_t>(at);
    case KYX_AUDIO_SCALAR_INT32: return std::uint32_t(load<std::int32_t>(at));
    case KYX_AUDIO_SCALAR_UINT32: return load<std::uint32_t>(at);
    // 64-bit indices keep their low 32 bits.
    case KYX_AUDIO_SCALAR_INT64: return std::uint32_t(load<std::int64_t>(at));
    case KYX_AUDIO_SCALAR_UINT64: return std::uint32_t(load<std::uint64_t>(at));
    default: return 0;
  }
}

}  // namespace kyxa

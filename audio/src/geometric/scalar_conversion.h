#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"

namespace kyxa {

// Bytes of one component of the type; 0 for an unknown type.
std::uint32_t scalarSize(kyxAudioScalarType type);
// One component converted by value (binary16 exactly, specials included).
float readScalarAsFloat(const unsigned char* at, kyxAudioScalarType type);
// One index of an integer type: signed types sign-extended, unsigned ones
// zero-extended, to 32 bits.
std::uint32_t readIndex(const unsigned char* at, kyxAudioScalarType type);
float halfToFloat(std::uint16_t bits);

}  // namespace kyxa

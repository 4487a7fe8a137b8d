#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "assets/compact_skinning_data_item.h"

// Conversions of one stored glTF element into one element of the compact skinning
// buffers, and the checks every compact copy makes of its destination.
namespace avatar::asset {

using CopyElement = void (*)(const std::uint8_t* source, std::uint8_t* destination);

void copy4Bytes(const std::uint8_t* source, std::uint8_t* destination);
void copy6Bytes(const std::uint8_t* source, std::uint8_t* destination);
void copy8Bytes(const std::uint8_t* source, std::uint8_t* destination);
void copy12Bytes(const std::uint8_t* source, std::uint8_t* destination);
void copy16Bytes(const std::uint8_t* source, std::uint8_t* destination);
// Three 16-bit normalised values into 10:10:10 with a shared exponent.
void copySnorm10SharedExponent(const std::uint8_t* source, std::uint8_t* destination);

// The error a copy of count elements of elementSize bytes, stride bytes apart, into
// the destination answers, or none when it may write. A stride below the element
// size would write past the destination's end and is refused.
std::optional<::asset::AssetResult> checkCompactCopy(const CompactDestination& destination, std::uint32_t stride,
                                                     std::uint32_t count, std::uint32_t elementSize);

}  // namespace avatar::asset

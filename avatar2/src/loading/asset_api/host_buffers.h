#pragma once

#include <cstdint>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_Types.h"

// Rules for writing into buffers the host owns.
namespace asset_api {

// Bytes a strided copy of count elements needs: stride x (count - 1) + element, 0 for
// no elements.
std::uint64_t stridedSize(std::uint64_t count, std::uint32_t elementSize, std::uint32_t stride);

// Success when size bytes hold the strided copy; otherwise logs "Buffer size too small
// in <exportName>: ..." and answers BufferTooSmall.
kyxAvatar2Result checkStridedSize(const char* exportName, std::uint64_t count, std::uint32_t elementSize,
                                  std::uint32_t stride, std::uint32_t size);

// A name buffer must exist and hold at least one character and its terminator. Clears
// the first byte of any buffer it can, and the last of one that passes; a refusal is
// BadParameter "!bufferSpan.empty()".
kyxAvatar2Result prepareNameBuffer(const char* exportName, char* buffer, std::uint32_t size);

// Copies as much of the name as fits before the buffer's last byte, then a
// terminator; a name that does not fit whole is logged and answers BufferTooSmall.
kyxAvatar2Result copyName(std::string_view name, char* buffer, std::uint32_t size);

}  // namespace asset_api

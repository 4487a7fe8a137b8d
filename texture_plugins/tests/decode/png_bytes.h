#pragma once
// PNG files byte by byte, for decoder tests that need sizes or chunks the library's
// writer would not make.
#include <cstdint>
#include <vector>

namespace texplug::testing {

using Bytes = std::vector<uint8_t>;

// Appends a chunk of the type (four letters) with its length and CRC.
void putChunk(Bytes& file, const char* type, const Bytes& data);

// A PNG of the size (colour type 2 or 6) whose rows are all zero, deflated a row at a
// time, so even a file of hundreds of megabytes of samples is small and cheap to make.
// before, when not empty, is a whole chunk (putChunk) placed between the header and
// the image data.
Bytes zeroPng(uint32_t width, uint32_t height, uint8_t colorType, const Bytes& before = {});

}  // namespace texplug::testing

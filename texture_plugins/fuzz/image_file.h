#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "decode/decoded_image.h"

namespace texplug::fuzzing {

// The decoders read files: the input is written to one file of the run, in memory
// where the system has a memory file system. Its path, for the input just written.
const char* writeInputFile(const std::uint8_t* data, std::size_t size);

// The grid the tiled decoder cuts the input into, 1 to 3 tiles each way, picked from
// the input's size so that one input always gets the same grid.
TileGrid gridFor(std::size_t size);

// Aborts unless a decoded image is whole: sizes within the file's limits, every
// row of its buffer or every tile there and readable.
void checkDecoded(const std::optional<DecodedImage>& image, std::int32_t bytesPerPixel);
void checkDecoded(const std::optional<TiledImage>& image, TileGrid grid);

}  // namespace texplug::fuzzing

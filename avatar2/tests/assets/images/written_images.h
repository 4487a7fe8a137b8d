#pragma once

// Small grey images written by stb_image_write into memory, for the decoders' tests.
#include <cstdint>
#include <vector>

namespace test_images {

using Bytes = std::vector<std::uint8_t>;

// A baseline JPEG of size x size grey pixels, as an ordinary encoder writes it.
Bytes greyJpeg(int size, std::uint8_t value, int quality);
// A PNG of size x size grey pixels.
Bytes greyPng(int size, std::uint8_t value);

}  // namespace test_images

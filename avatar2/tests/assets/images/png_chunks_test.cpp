// A PNG whose first image-data chunk is empty decodes as the same PNG without it: the
// decoder's copy of no bytes into a buffer it has not made yet (found by the GLB fuzz
// target) stays out of the C library's memcpy, which must not take null.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/images/gltf_image_decoding.h"
#include "written_images.h"

namespace {

using test_images::Bytes;

Bytes greyPng() { return test_images::greyPng(4, 200); }

// The PNG with an empty "IDAT" chunk (length 0, its CRC) before its first one.
Bytes withEmptyFirstDataChunk(Bytes png) {
  const std::uint8_t type[] = {'I', 'D', 'A', 'T'};
  const auto first = std::search(png.begin(), png.end(), std::begin(type), std::end(type));
  const auto crc = static_cast<std::uint32_t>(crc32(0, type, 4));
  const Bytes chunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', std::uint8_t(crc >> 24), std::uint8_t(crc >> 16),
                       std::uint8_t(crc >> 8), std::uint8_t(crc)};
  png.insert(first - 4, chunk.begin(), chunk.end());
  return png;
}

TEST(PngChunks, AnEmptyFirstDataChunkDecodesAsThePngWithoutIt) {
  for (const Bytes& bytes : {greyPng(), withEmptyFirstDataChunk(greyPng())}) {
    gltf::Model model;
    tinygltf::Image image;
    image.name = "skin";
    image.image = bytes;
    image.as_is = true;
    ASSERT_TRUE(images::decodeImage(model, image, 4)) << model.errorText();
    EXPECT_EQ(image.width, 4);
    ASSERT_EQ(image.image.size(), 4u * 4 * 4);
    EXPECT_EQ(image.image[0], 200);
  }
}

}  // namespace

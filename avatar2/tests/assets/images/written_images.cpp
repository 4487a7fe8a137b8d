/*
 * Compresses single-channel squares of one grey value into JPEG or PNG bytes, which the writer
 * hands to a callback that adds them to the result.
 */
#include "written_images.h"

// A file-local copy without standard I/O: the UASTC oracle links the library-wide one.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace test_images {
namespace {

// The writer may deliver one image in several pieces, so this adds to the end and does not
// replace.
void append(void* context, void* data, int size) {
  auto* bytes = static_cast<Bytes*>(context);
  bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

}  // namespace

Bytes greyJpeg(int size, std::uint8_t value, int quality) {
  Bytes out;
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size), value);
  stbi_write_jpg_to_func(append, &out, size, size, 1, pixels.data(), quality);
  return out;
}

Bytes greyPng(int size, std::uint8_t value) {
  Bytes out;
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size), value);
  // The last argument is the row stride in bytes, equal to the width at one byte per pixel.
  stbi_write_png_to_func(append, &out, size, size, 1, pixels.data(), size);
  return out;
}

}  // namespace test_images

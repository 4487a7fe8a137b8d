/*
 * Builds a two-tone checker image in memory and has stb_image_write encode it, with a callback
 * gathering the PNG bytes in a vector.
 */
#include "textures.h"

#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// Appends rather than assigns, so the output stays whole however many pieces the encoder delivers.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> checkerPng(int size, const std::array<std::uint8_t, 4>& light,
                                     const std::array<std::uint8_t, 4>& dark) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Halving the coordinates makes the cells: texel (1, 0) gives 0 and is light, (2, 0) gives 1
      // and is dark, (2, 2) gives 2 and is light again.
      const auto& tone = ((x / 2 + y / 2) % 2 == 0) ? light : dark;
      pixels.insert(pixels.end(), tone.begin(), tone.end());
    }
  std::vector<std::uint8_t> png;
  if (stbi_write_png_to_func(appendBytes, &png, size, size, 4, pixels.data(), size * 4) == 0)
    throw std::runtime_error("could not encode a PNG");
  return png;
}

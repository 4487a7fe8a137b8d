/*
 * Sizes an image's pixel data for a destination buffer and copies it there. Block-compressed
 * images are sized over their mip levels, while other images have level 0 only. The copy asks for
 * that size first, then serves only the decoded pixels held in the image itself.
 */
#include "Gltf/GltfImageData.h"

#include <algorithm>
#include <cstring>

#include "Gltf/GltfImageFormat.h"

namespace gltf {

std::uint32_t imageDataSize(const Model&, const tinygltf::Image& image, std::uint32_t baseLevel) {
  BlockFormat block;
  if (getBlockFormat(imageFormat(image), block)) {
    const auto levels = static_cast<std::uint32_t>(std::max(mipCount(image), 0));
    if ((image.image.empty() && image.bufferView < 0) || baseLevel >= levels) return 0;
    std::uint64_t size = 0;
    for (std::uint32_t level = baseLevel; level < levels; ++level) {
      const std::uint64_t width = std::max<std::uint64_t>(static_cast<std::uint64_t>(image.width) >> level, 1);
      const std::uint64_t height = std::max<std::uint64_t>(static_cast<std::uint64_t>(image.height) >> level, 1);
      // Partial blocks at the edges count as whole ones: with 4x4 blocks of 16 bytes, a 10x6 level
      // takes 3 * 2 * 16 = 96 bytes and the next, 5x3, takes 2 * 1 * 16 = 32.
      size += ((width + block.blockWidth - 1) / block.blockWidth) * ((height + block.blockHeight - 1) / block.blockHeight) *
              block.bytesPerBlock;
    }
    // Saturates rather than wraps, so a huge image cannot pass for a small one in copyImageData's
    // size check.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  }
  if (baseLevel != 0) return 0;
  if (image.as_is) {
    const std::uint64_t size = std::uint64_t((image.bits + 7) / 8) * std::uint64_t(std::max(image.component, 0)) *
                               std::uint64_t(std::max(image.height, 0)) * std::uint64_t(std::max(image.width, 0));
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  }
  return static_cast<std::uint32_t>(image.image.size());
}

bool copyImageData(const Model& model, const tinygltf::Image& image, void* destination, std::uint32_t destinationSize,
                   std::uint32_t baseLevel) {
  if (destinationSize < imageDataSize(model, image, baseLevel)) return false;
  if (isBlockCompressed(imageFormat(image))) return false;
  if (image.image.empty() || image.as_is || baseLevel != 0 || image.image.size() > destinationSize) return false;
  std::memcpy(destination, image.image.data(), image.image.size());
  return true;
}

}  // namespace gltf

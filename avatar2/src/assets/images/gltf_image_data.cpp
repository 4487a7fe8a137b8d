/*
 * Finds the bytes behind a glTF image, computes how much room its mip levels need and copies them
 * into a caller's buffer. A caller sizes the buffer with imageDataSize and passes the same base
 * level to copyImageData. Block-compressed images are copied level by level out of their KTX2
 * container, while other images are copied as decoded pixels and have only level 0.
 */
#include "assets/images/gltf_image_data.h"

#include <algorithm>
#include <cstring>

#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_ktx2.h"

namespace images {

// The early refusals leave data and size untouched, so callers start them at null and 0.
bool bufferViewBytes(const gltf::Model& model, std::int32_t viewIndex, const std::uint8_t*& data, std::size_t& size) {
  const auto& views = model.document.bufferViews;
  if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= views.size()) return false;
  const tinygltf::BufferView& view = views[static_cast<std::size_t>(viewIndex)];
  const auto& buffers = model.document.buffers;
  // The index checks come first because the last test already reads that buffer's size.
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= buffers.size() ||
      std::uint64_t{view.byteOffset} + view.byteLength > buffers[static_cast<std::size_t>(view.buffer)].data.size()) {
    return false;
  }
  data = model.bufferViewData(view, 0);
  size = data ? view.byteLength : 0;
  return data != nullptr;
}

bool imageBytes(const gltf::Model& model, const tinygltf::Image& image, const std::uint8_t*& data, std::size_t& size) {
  // An image's own bytes win over its buffer view. They may be decoded pixels or a container kept
  // as is.
  if (!image.image.empty()) {
    data = image.image.data();
    size = image.image.size();
    return true;
  }
  return bufferViewBytes(model, image.bufferView, data, size);
}

bool copyKtx2Levels(const gltf::Model& model, const tinygltf::Image& image, void* destination,
                    std::uint32_t destinationSize, std::uint32_t baseLevel) {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  if (!imageBytes(model, image, bytes, size)) return false;
  std::vector<Ktx2SubImage> subImages;
  if (!readKtx2Levels(image, bytes, size, subImages)) return false;
  std::uint64_t needed = 0;
  // The first pass checks and sums everything before a byte is written, so a refusal leaves the
  // destination unchanged. One sub-image that belongs to a cube face refuses the whole image.
  for (const auto& sub : subImages) {
    if (sub.face >= 0) return false;
    if (static_cast<std::uint32_t>(sub.level) >= baseLevel) needed += sub.byteSize;
  }
  if (needed > destinationSize) return false;
  auto* out = static_cast<std::uint8_t*>(destination);
  for (const auto& sub : subImages) {
    if (static_cast<std::uint32_t>(sub.level) < baseLevel) continue;
    // Levels are packed without padding, in the order readKtx2Levels lists them.
    std::memcpy(out, bytes + sub.byteOffset, sub.byteSize);
    out += sub.byteSize;
  }
  return true;
}

std::uint32_t imageDataSize(const gltf::Model&, const tinygltf::Image& image, std::uint32_t baseLevel) {
  BlockFormat block;
  if (getBlockFormat(imageFormat(image), block)) {
    const auto levels = static_cast<std::uint32_t>(std::max(mipCount(image), 0));
    if ((image.image.empty() && image.bufferView < 0) || baseLevel >= levels) return 0;
    std::uint64_t size = 0;
    for (std::uint32_t level = baseLevel; level < levels; ++level) {
      // Sizes halve per level but stop at 1, and partial blocks count as whole ones. A 10 x 10
      // image in 4 x 4 blocks of 16 bytes with 4 levels needs 144 + 64 + 16 + 16 = 240 bytes.
      const std::uint64_t width = std::max<std::uint64_t>(static_cast<std::uint64_t>(image.width) >> level, 1);
      const std::uint64_t height = std::max<std::uint64_t>(static_cast<std::uint64_t>(image.height) >> level, 1);
      size += ((width + block.blockWidth - 1) / block.blockWidth) * ((height + block.blockHeight - 1) / block.blockHeight) *
              block.bytesPerBlock;
    }
    // A larger total is clamped rather than wrapped, so it can't pass for a small one.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  }
  if (baseLevel != 0) return 0;
  // The stored bytes are still a container here, so the size comes from the image's dimensions
  // instead.
  if (image.as_is) {
    const std::uint64_t size = std::uint64_t((image.bits + 7) / 8) * std::uint64_t(std::max(image.component, 0)) *
                               std::uint64_t(std::max(image.height, 0)) * std::uint64_t(std::max(image.width, 0));
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFFu));
  }
  return static_cast<std::uint32_t>(image.image.size());
}

bool copyImageData(const gltf::Model& model, const tinygltf::Image& image, void* destination,
                   std::uint32_t destinationSize, std::uint32_t baseLevel) {
  // This size is derived from the dimensions; copyKtx2Levels compares the container's real level
  // sizes with the buffer again.
  if (destinationSize < imageDataSize(model, image, baseLevel)) return false;
  if (isBlockCompressed(imageFormat(image))) return copyKtx2Levels(model, image, destination, destinationSize, baseLevel);
  // Images still as is are refused, since their bytes aren't pixels. The full size is compared
  // once more because imageDataSize narrows it to 32 bits.
  if (image.image.empty() || image.as_is || baseLevel != 0 || image.image.size() > destinationSize) return false;
  std::memcpy(destination, image.image.data(), image.image.size());
  return true;
}

}  // namespace images

/*
 * Reads KTX2 containers: unpackKTX2 turns the header's vkFormat into the program's format code,
 * readKtx2Header stores the header's properties in a tinygltf image, and readKtx2Levels locates
 * each face of each level. Level sizes are worked out from the format stored in the image, so that
 * has to be set before the levels are read. ktx2LevelsSize adds up the located levels. Nothing is
 * kept between calls.
 */
#include "assets/images/gltf_ktx2.h"

#include <algorithm>
#include <cstring>

#include "assets/images/gltf_image_format.h"
#include "assets/images/gltf_image_signature.h"

namespace images {
namespace {

constexpr std::size_t kHeaderBytes = 80;

template <typename T>
T read(const std::uint8_t* bytes, std::size_t offset) {
  // Copied because the offset may not be aligned for T; the caller must already have checked that
  // the bytes are there.
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

bool validHeader(const std::uint8_t* bytes, std::size_t byteCount) { return isKtx2(bytes, byteCount); }

// Partial blocks count as whole ones: with 4 by 4 blocks of 16 bytes, a 10 by 6 face takes 3 by 2
// blocks, 96 bytes. Formats without blocks take 8 bytes a pixel for RgbaHalf and 4 otherwise.
std::uint64_t faceSize(std::int32_t format, std::uint32_t width, std::uint32_t height) {
  BlockFormat block;
  if (getBlockFormat(format, block)) {
    return std::uint64_t{(width + block.blockWidth - 1) / block.blockWidth} *
           ((height + block.blockHeight - 1) / block.blockHeight) * block.bytesPerBlock;
  }
  return std::uint64_t{width} * height * (format == image_format::RgbaHalf ? 8 : 4);
}

}  // namespace

bool unpackKTX2(const std::uint8_t* bytes, std::size_t byteCount, std::int32_t& format, bool& isHdr,
                std::string& error) {
  if (byteCount < kHeaderBytes) {
    error += "unpackKTX2: unsufficient data for KTX2 header\n";
    return false;
  }
  if (!validHeader(bytes, byteCount)) {
    error += "unpackKTX2: incorrect KTX2 header identifier\n";
    return false;
  }
  const auto vkFormat = read<std::uint32_t>(bytes, 12);
  isHdr = false;
  switch (vkFormat) {
    case 0: format = image_format::Uastc; return true;
    case 97: format = image_format::RgbaHalf; isHdr = true; return true;
    // The linear and the sRGB code share one case, so format does not tell them apart.
    case 137: case 138: format = image_format::Bc3; return true;
    case 141: format = image_format::Bc5Unsigned; return true;
    case 142: format = image_format::Bc5Signed; return true;
    case 145: format = image_format::Bc7; return true;
    case 158: format = image_format::Astc4x4; return true;
    case 165: case 166: format = image_format::Astc6x6; return true;
    case 172: format = image_format::Astc8x8; return true;
    case 184: format = image_format::Astc12x12; return true;
    default:
      error += "unpackKTX2: unhandled KTX2 header vkFormat " + std::to_string(vkFormat) + "\n";
      return false;
  }
}

bool readKtx2Header(const std::uint8_t* bytes, std::size_t byteCount, tinygltf::Image& image, std::string& error) {
  if (byteCount < kHeaderBytes || !validHeader(bytes, byteCount)) {
    error += "unpackKTX2: invalid header\n";
    return false;
  }
  std::int32_t format = 0;
  bool isHdr = false;
  if (!unpackKTX2(bytes, byteCount, format, isHdr, error)) return false;
  image.width = static_cast<int>(read<std::uint32_t>(bytes, 20));
  image.height = static_cast<int>(read<std::uint32_t>(bytes, 24));
  // Two-channel block formats state two components, as their image items expect.
  const bool twoChannel = format == image_format::Bc5Unsigned || format == image_format::Bc5Signed;
  image.component = twoChannel ? 2 : 4;
  // The header states this size in bytes: 1 gives 8 bits, the only depth GltfImageItem::create
  // accepts, and 2 gives 16.
  image.bits = static_cast<int>(read<std::uint32_t>(bytes, 16) * 8);
  image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  setMipCount(image, static_cast<std::int32_t>(read<std::uint32_t>(bytes, 40)));
  // The result is held back until the HDR and cubemap marks are stored, so image is filled in even
  // when this returns false.
  const bool formatSet = setImageFormat(image, format);
  setHdr(image, isHdr);
  if (read<std::uint32_t>(bytes, 36) == 6) setCubemap(image, true);
  return formatSet;
}

bool readKtx2Levels(const tinygltf::Image& image, const std::uint8_t* bytes, std::size_t byteCount,
                    std::vector<Ktx2SubImage>& subImages) {
  subImages.clear();
  if (byteCount < kHeaderBytes || !validHeader(bytes, byteCount)) return false;
  const std::int32_t format = imageFormat(image);
  const auto width = read<std::uint32_t>(bytes, 20);
  const auto height = read<std::uint32_t>(bytes, 24);
  const auto faces = read<std::uint32_t>(bytes, 36);
  const auto levelCount = read<std::uint32_t>(bytes, 40);
  const std::uint64_t descriptors = std::uint64_t{read<std::uint32_t>(bytes, 52)} + read<std::uint32_t>(bytes, 60);
  const auto globalData = read<std::uint64_t>(bytes, 72);
  // A texture has one face, a cube map six; any other count is no KTX2 file.
  if (globalData > byteCount || (faces != 1 && faces != 6) || levelCount > 32) return false;
  struct Level {
    std::uint64_t offset;
    std::uint64_t length;
  };
  std::vector<Level> levels;
  // Header, level index, descriptors and global data, without padding: one level with 44
  // descriptor bytes and no global data ends at 80 + 24 + 44 = 148. The limits just checked on
  // globalData and levelCount keep the sum from wrapping.
  std::uint64_t metadataEnd = kHeaderBytes + 24 * std::uint64_t{levelCount} + descriptors + globalData;
  if (levelCount > 0) {
    if (kHeaderBytes + 24 * std::uint64_t{levelCount} > byteCount) return false;
    for (std::uint32_t r = 0; r < levelCount; ++r) {
      levels.push_back({read<std::uint64_t>(bytes, kHeaderBytes + 24 * r), read<std::uint64_t>(bytes, kHeaderBytes + 24 * r + 8)});
    }
  } else {
    // Without a level index the rest of the file is one level, starting at the next multiple of 16
    // for block formats: metadata that ends at 124 gives 128.
    const std::uint64_t alignment = isBlockCompressed(format) ? 16 : 1;
    const std::uint64_t offset = (metadataEnd + alignment - 1) / alignment * alignment;
    if (offset > byteCount) return false;
    levels.push_back({offset, byteCount - offset});
  }
  if (metadataEnd >= byteCount) return false;
  const std::uint64_t start = std::max(metadataEnd, levels.back().offset);
  // The walk goes from level 0 backwards through the file: end starts at the file's end and moves
  // to the offset of each accepted level, so levels can neither overlap nor leave gaps.
  std::uint64_t end = byteCount;
  std::uint64_t filled = 0;
  for (std::uint32_t r = 0; r < levels.size(); ++r) {
    // A side halves with each level but stays at least 1: a width of 4 shifts to 0 at level 3 and
    // counts as 1.
    const std::uint32_t w = std::max(width >> std::min(r, 31u), 1u);
    const std::uint32_t h = std::max(height >> std::min(r, 31u), 1u);
    const std::uint64_t size = faceSize(format, w, h);
    const Level& level = levels[r];
    // Each level lies wholly between the metadata and the end of the data, right
    // before the level above it.
    if (level.length != faces * size || level.offset < start || level.offset > end || level.length != end - level.offset) {
      return false;
    }
    end = level.offset;
    filled += level.length;
    for (std::uint32_t face = 0; face < faces; ++face) {
      subImages.push_back({static_cast<std::int32_t>(r), faces == 1 ? -1 : static_cast<std::int32_t>(face), w, h,
                           size, level.offset + face * size});
    }
  }
  return byteCount - start == filled;
}

bool ktx2LevelsSize(const tinygltf::Image& image, const std::uint8_t* bytes, std::size_t byteCount,
                    std::uint32_t baseLevel, std::uint64_t& size) {
  std::vector<Ktx2SubImage> subImages;
  if (!readKtx2Levels(image, bytes, byteCount, subImages)) return false;
  size = 0;
  for (const auto& sub : subImages) {
    // Cube maps are refused: their entries carry a face number, where a single face carries -1.
    if (sub.face >= 0) return false;
    // For an 8 by 8 Bc7 image with levels of 64, 16, 16 and 16 bytes, a base level of 1 gives 48.
    if (static_cast<std::uint32_t>(sub.level) >= baseLevel) size += sub.byteSize;
  }
  return true;
}

}  // namespace images

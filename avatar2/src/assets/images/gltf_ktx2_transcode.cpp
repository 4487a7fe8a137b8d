/*
 * Turns a UASTC KTX2 container into one of BC7 or ASTC 4x4 blocks by rewriting each 16-byte block
 * at its own offset. Blocks of all three formats have the same size, so the level index stays
 * valid and the bytes before the level data are copied with only vkFormat replaced. Once the
 * header and index pass their checks, the blocks are decoded and written one by one, and image's
 * dimensions and format are set last.
 */
#include "assets/images/gltf_ktx2_transcode.h"

#include <cstring>

#include "assets/images/astc_block_writer.h"
#include "assets/images/bc7_block_writer.h"
#include "assets/images/gltf_image_format.h"
#include "assets/images/uastc_block.h"

namespace images {
namespace {

constexpr std::uint64_t kHeaderBytes = 80;
constexpr std::uint64_t kLevelEntryBytes = 24;
constexpr std::uint64_t kBlockBytes = 16;

template <typename T>
T read(const std::uint8_t* bytes, std::uint64_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

}  // namespace

bool transcodeKtx2(const std::uint8_t* bytes, std::size_t byteCount, tinygltf::Image& image, std::string& error,
                   std::int32_t target) {
  if (!bytes || byteCount < kHeaderBytes) {
    error += "ktx2 transcode: not enough data to get KTX2 header\n";
    return false;
  }
  if (target != image_format::Astc4x4 && target != image_format::Bc7) {
    error += "ktx2 transcode: unsupported target ImageFormst: " + std::to_string(target) + "\n";
    return false;
  }
  BlockFormat block;
  if (!getBlockFormat(target, block)) {
    error += "ktx2 transcode: target ImageFormst: " + std::to_string(target) + " is not a compressed iamge format\n";
    return false;
  }
  if (!image.image.empty()) {
    error += "ktx2 transcode: unexpectedly trying to overwrite an existing image\n";
    return false;
  }
  // Read as signed so that counts of 2^31 and above turn negative and are refused along with zero.
  const auto levelCount = read<std::int32_t>(bytes, 40);
  if (levelCount <= 0) {
    error += "ktx2 transcode: invalid mip count: " + std::to_string(levelCount) + "\n";
    return false;
  }
  const std::uint64_t levels = static_cast<std::uint64_t>(levelCount);
  if (byteCount < kHeaderBytes + kLevelEntryBytes * levels) {
    error += "ktx2 transcode: not enough data to get mip info\n";
    return false;
  }
  // The level data runs from the smallest level's start to level 0's end; both ends
  // must lie in the data, in order, without the sum wrapping around.
  const auto first = read<std::uint64_t>(bytes, kHeaderBytes + kLevelEntryBytes * (levels - 1));
  const auto levelZeroOffset = read<std::uint64_t>(bytes, kHeaderBytes);
  const auto levelZeroLength = read<std::uint64_t>(bytes, kHeaderBytes + 8);
  if (levelZeroOffset > byteCount || levelZeroLength > byteCount - levelZeroOffset ||
      first > levelZeroOffset + levelZeroLength) {
    error += "ktx2 transcode: bad KTX2 mip image data size\n";
    return false;
  }
  const std::uint64_t last = levelZeroOffset + levelZeroLength;
  // The zeros are what refused blocks and any bytes after last keep. From here on image is changed
  // even if the call then fails.
  image.image.assign(byteCount, 0);
  std::memcpy(image.image.data(), bytes, first);
  const std::uint32_t vkFormat = block.vkFormat;
  std::memcpy(image.image.data() + 12, &vkFormat, sizeof vkFormat);
  setMipCount(image, levelCount);
  // The loop below moves a whole block at a time, so a partial block at the end would carry its
  // reads and writes past last.
  if ((last - first) % kBlockBytes != 0) {
    error += "ktx2 transcode: KTX2 mip image data size not divisible by block size (16)\n";
    return false;
  }
  // Must come before the first decodeUastcBlock call, which depends on these tables.
  initUastcTables();
  auto* const written = image.image.data();
  UastcBlock decoded;
  // Levels are not told apart: everything from the smallest level to the end of level 0 is one run
  // of blocks, so a first of 256 and a last of 320 give four.
  for (std::uint64_t offset = first; offset < last; offset += kBlockBytes) {
    // A block the decoder refuses stays zero.
    if (!decodeUastcBlock(bytes + offset, decoded)) continue;
    if (target == image_format::Bc7) {
      writeBc7Block(decoded, written + offset);
    } else {
      writeAstcBlock(decoded, written + offset);
    }
  }
  image.width = static_cast<int>(read<std::uint32_t>(bytes, 20));
  image.height = static_cast<int>(read<std::uint32_t>(bytes, 24));
  image.component = 4;
  image.bits = 8;
  image.pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  // Tells tinygltf's users that image.image holds an encoded container and not decoded pixels.
  image.as_is = true;
  return setImageFormat(image, target);
}

}  // namespace images

#pragma once

#include <cstdint>
#include <optional>

#include "assets/gltf/gltf_document.h"

namespace images {

// The program's image format codes (asset::ImageFormat); 0 is unknown.
namespace image_format {
inline constexpr std::int32_t Png = 10;
inline constexpr std::int32_t Astc6x6 = 11;
inline constexpr std::int32_t Bc3 = 12;
inline constexpr std::int32_t Jpeg = 1001;
inline constexpr std::int32_t Bmp = 1002;
inline constexpr std::int32_t Astc4x4 = 1003;
inline constexpr std::int32_t Astc8x8 = 1004;
inline constexpr std::int32_t Bc5Unsigned = 1005;
inline constexpr std::int32_t Bc5Signed = 1006;
inline constexpr std::int32_t Bc7 = 1007;
inline constexpr std::int32_t Uastc = 1008;
inline constexpr std::int32_t Astc12x12 = 1009;
inline constexpr std::int32_t RgbaHalf = 1010;
}  // namespace image_format

struct BlockFormat {
  std::uint32_t vkFormat;
  std::uint32_t blockWidth;
  std::uint32_t blockHeight;
  std::uint32_t bytesPerBlock;
};

bool getBlockFormat(std::int32_t format, BlockFormat& out);
bool isBlockCompressed(std::int32_t format);
// The host's image format and the component count an image must state, for the
// formats that can become an image item.
struct HostImageFormat {
  std::uint32_t value;
  std::int32_t components;
};
std::optional<HostImageFormat> hostImageFormat(std::int32_t format);

// Image properties kept in the image's vendor metadata.
bool setImageFormat(tinygltf::Image& image, std::int32_t format);
std::int32_t imageFormat(const tinygltf::Image& image);
void setMipCount(tinygltf::Image& image, std::int32_t count);
std::int32_t mipCount(const tinygltf::Image& image);
void setCubemap(tinygltf::Image& image, bool cubemap);
void setHdr(tinygltf::Image& image, bool hdr);

}  // namespace images

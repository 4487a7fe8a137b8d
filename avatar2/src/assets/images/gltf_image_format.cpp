/*
 * Translates the numeric image format codes into MIME types, file extensions, block dimensions and
 * host formats, and keeps per-image properties as integers in the image's extras. setImageFormat
 * records a code and brings the MIME type and name into line with it, and imageFormat reads the
 * code back for the lookups. The lookups are separate: a new block format needs a row in kFormats,
 * a case in getBlockFormat and, if the host takes it, one in hostImageFormat.
 */
#include "assets/images/gltf_image_format.h"

#include <array>
#include <string>

#include "assets/gltf/gltf_vendor_metadata.h"

namespace images {
namespace {

// The first extension is the one written to names; the second is only recognised when an old
// ending is cut. A null marks an unused slot.
struct FormatRow {
  std::int32_t code;
  const char* mimeType;
  std::array<const char*, 2> extensions;
};

constexpr const char* kKtx2 = "image/ktx2";

// Codes must be unique, since findRow returns the first match. 1010 has a row here but no case in
// getBlockFormat, so isBlockCompressed is false for it.
constexpr std::array<FormatRow, 22> kFormats{{
    {10, "image/png", {".png", nullptr}},
    {1001, "image/jpeg", {".jpg", ".jpeg"}},
    {1002, "image/bmp", {".bmp", nullptr}},
    {12, kKtx2, {".ktx2", nullptr}},
    {1005, kKtx2, {".ktx2", nullptr}},
    {1006, kKtx2, {".ktx2", nullptr}},
    {1007, kKtx2, {".ktx2", nullptr}},
    {1003, kKtx2, {".ktx2", nullptr}},
    {1014, kKtx2, {".ktx2", nullptr}},
    {1024, kKtx2, {".ktx2", nullptr}},
    {1034, kKtx2, {".ktx2", nullptr}},
    {11, kKtx2, {".ktx2", nullptr}},
    {1016, kKtx2, {".ktx2", nullptr}},
    {1026, kKtx2, {".ktx2", nullptr}},
    {1036, kKtx2, {".ktx2", nullptr}},
    {1004, kKtx2, {".ktx2", nullptr}},
    {1018, kKtx2, {".ktx2", nullptr}},
    {1028, kKtx2, {".ktx2", nullptr}},
    {1038, kKtx2, {".ktx2", nullptr}},
    {1009, kKtx2, {".ktx2", nullptr}},
    {1008, kKtx2, {".ktx2", nullptr}},
    {1010, kKtx2, {".ktx2", nullptr}},
}};

// The pointer refers to the static table and stays valid; an unknown code gives null.
const FormatRow* findRow(std::int32_t format) {
  for (const auto& row : kFormats) {
    if (row.code == format) return &row;
  }
  return nullptr;
}

// Cuts the first known extension that ends the name, then appends the format's own.
void normaliseName(std::string& name, const FormatRow& row) {
  // The ending is searched among the extensions of all formats, not just the image's former one:
  // with format 12, "wall.jpeg" becomes "wall.ktx2".
  for (const auto& candidate : kFormats) {
    for (const char* extension : candidate.extensions) {
      if (!extension) continue;
      const std::string_view ending(extension);
      const std::size_t at = name.find(ending);
      if (at != std::string::npos && at + ending.size() == name.size()) {
        name.erase(at);
        name += row.extensions[0];
        return;
      }
    }
  }
  // No known extension ended the name, so nothing is cut: "wall" becomes "wall.ktx2", and an empty
  // name becomes the bare extension.
  name += row.extensions[0];
}

}  // namespace

// Several codes share one description, as 1024 and 1034 do. For a code that isn't
// block-compressed, out is left as it was.
bool getBlockFormat(std::int32_t format, BlockFormat& out) {
  switch (format) {
    case 11: case 1016: out = {166, 6, 6, 16}; return true;
    case 12: out = {138, 4, 4, 16}; return true;
    case 1003: case 1014: out = {158, 4, 4, 16}; return true;
    case 1004: case 1018: out = {172, 8, 8, 16}; return true;
    case 1005: out = {141, 4, 4, 16}; return true;
    case 1006: out = {142, 4, 4, 16}; return true;
    case 1007: out = {145, 4, 4, 16}; return true;
    case 1008: out = {0, 4, 4, 16}; return true;
    case 1009: out = {184, 12, 12, 16}; return true;
    case 1024: case 1034: out = {157, 4, 4, 16}; return true;
    case 1026: case 1036: out = {165, 6, 6, 16}; return true;
    case 1028: case 1038: out = {171, 8, 8, 16}; return true;
    default: return false;
  }
}

bool isBlockCompressed(std::int32_t format) {
  BlockFormat unused;
  return getBlockFormat(format, unused);
}

// Covers fewer codes than getBlockFormat: 1008 and 1014, for instance, have block dimensions but
// no host format, so callers must handle an empty result.
std::optional<HostImageFormat> hostImageFormat(std::int32_t format) {
  switch (format) {
    case 10: case 1001: case 1002: return HostImageFormat{0xE3DD9A1E, 4};
    case 11: return HostImageFormat{0xBD4FED74, 4};
    case 12: return HostImageFormat{0x9A853814, 4};
    case 1003: return HostImageFormat{0xDC2B8F4C, 4};
    case 1004: return HostImageFormat{0xA75606E7, 4};
    case 1005: return HostImageFormat{0xCEE1CF1A, 2};
    case 1006: return HostImageFormat{0x57C603F3, 2};
    case 1007: return HostImageFormat{0xAA33790D, 4};
    case 1009: return HostImageFormat{0x7DFCB3D0, 4};
    default: return std::nullopt;
  }
}

bool setImageFormat(tinygltf::Image& image, std::int32_t format) {
  // The lookup comes before the first write, so an unknown code leaves the image unchanged.
  const FormatRow* row = findRow(format);
  if (!row) return false;
  image.mimeType = row->mimeType;
  gltf::setVendorInt(image.extras, "format", format);
  normaliseName(image.name, *row);
  return true;
}

// An image without a recorded format reads as 0, which has no row and no block description, so it
// is treated as not block-compressed.
std::int32_t imageFormat(const tinygltf::Image& image) { return gltf::getVendorInt(image.extras, "format", 0); }
void setMipCount(tinygltf::Image& image, std::int32_t count) { gltf::setVendorInt(image.extras, "mipCount", count); }
// Defaults to 1, so an image that records no count has just its base level.
std::int32_t mipCount(const tinygltf::Image& image) { return gltf::getVendorInt(image.extras, "mipCount", 1); }
// The flag is stored as the integer 0 or 1, like the HDR flag below, so clearing it still writes
// an entry.
void setCubemap(tinygltf::Image& image, bool cubemap) {
  gltf::setVendorInt(image.extras, "isCubemap", cubemap ? 1 : 0);
}
void setHdr(tinygltf::Image& image, bool hdr) { gltf::setVendorInt(image.extras, "isHDR", hdr ? 1 : 0); }

}  // namespace images

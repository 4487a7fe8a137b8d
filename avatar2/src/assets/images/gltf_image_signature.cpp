/*
 * Recognises PNG, JPEG, BMP and KTX2 data by its leading bytes, without decoding it. Each test
 * hands its signature and a minimum size to startsWith, and mimeTypeOf returns the type of the
 * first test that holds.
 */
#include "assets/images/gltf_image_signature.h"

#include <cstring>

namespace images {
namespace {

bool startsWith(const std::uint8_t* bytes, std::size_t size, std::size_t minimum, const void* signature,
                std::size_t length) {
  // The null and size tests come first so that memcmp stays inside the data; this needs minimum to
  // be at least length.
  return bytes && size >= minimum && std::memcmp(bytes, signature, length) == 0;
}

}  // namespace

bool isPng(const std::uint8_t* bytes, std::size_t size) {
  static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return startsWith(bytes, size, 8, signature, sizeof(signature));
}

bool isJpeg(const std::uint8_t* bytes, std::size_t size) {
  static constexpr std::uint8_t signature[] = {0xFF, 0xD8, 0xFF};
  if (!startsWith(bytes, size, 10, signature, sizeof(signature))) return false;
  // The fourth byte must be an application marker, 0xE0 to 0xEF. For 0xE0 the name at offset 6
  // must also be JFIF, which ends at byte 10, the minimum size asked for above; an Exif file with
  // 0xE1 passes without it.
  if (bytes[3] < 0xE0 || bytes[3] > 0xEF) return false;
  return bytes[3] != 0xE0 || std::memcmp(bytes + 6, "JFIF", 4) == 0;
}

bool isBmp(const std::uint8_t* bytes, std::size_t size) { return startsWith(bytes, size, 14, "BM", 2); }

bool isKtx2(const std::uint8_t* bytes, std::size_t size) {
  static constexpr std::uint8_t signature[] = {0xAB, 'K', 'T', 'X', ' ', '2', '0', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  return startsWith(bytes, size, 80, signature, sizeof(signature));
}

const char* mimeTypeOf(const std::uint8_t* bytes, std::size_t size) {
  if (isPng(bytes, size)) return "image/png";
  if (isJpeg(bytes, size)) return "image/jpeg";
  if (isBmp(bytes, size)) return "image/bmp";
  if (isKtx2(bytes, size)) return "image/ktx2";
  return nullptr;
}

}  // namespace images

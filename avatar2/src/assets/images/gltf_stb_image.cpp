#include <cstddef>
#include <cstring>

// stb_image reads a PNG's first data chunk into a buffer it makes only for a chunk with
// bytes, so an empty first chunk is copied to a null destination: memcpy of no bytes,
// which the C library may assume never takes null. Its copies come here instead.
namespace {
void* copyStbBytes(void* to, const void* from, std::size_t count) {
  return count == 0 ? to : std::memcpy(to, from, count);
}
}  // namespace
#define memcpy copyStbBytes

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include "assets/images/gltf_stb_image.h"

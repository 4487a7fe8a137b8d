#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/gltf/gltf_model.h"

namespace images {

// One face of one mip level inside a KTX2 container; face is -1 for a single face.
struct Ktx2SubImage {
  std::int32_t level;
  std::int32_t face;
  std::uint32_t width;
  std::uint32_t height;
  std::uint64_t byteSize;
  std::uint64_t byteOffset;
};

bool unpackKTX2(const std::uint8_t* bytes, std::size_t byteCount, std::int32_t& format, bool& isHdr,
                std::string& error);
bool readKtx2Header(const std::uint8_t* bytes, std::size_t byteCount, tinygltf::Image& image, std::string& error);
// The levels of a container, checked to fill its data from the end of its metadata
// to its end, each level wholly inside it.
bool readKtx2Levels(const tinygltf::Image& image, const std::uint8_t* bytes, std::size_t byteCount,
                    std::vector<Ktx2SubImage>& subImages);
// The size of the levels from baseLevel down, or nothing when they cannot be read.
bool ktx2LevelsSize(const tinygltf::Image& image, const std::uint8_t* bytes, std::size_t byteCount,
                    std::uint32_t baseLevel, std::uint64_t& size);

}  // namespace images

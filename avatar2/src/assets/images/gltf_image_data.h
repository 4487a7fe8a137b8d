#pragma once

#include <cstdint>

#include "assets/gltf/gltf_model.h"

namespace images {

// The bytes of an image's buffer view when the whole view lies inside its buffer.
bool bufferViewBytes(const gltf::Model& model, std::int32_t viewIndex, const std::uint8_t*& data, std::size_t& size);
// The image's container bytes: its pixel data, or else its buffer view's bytes.
bool imageBytes(const gltf::Model& model, const tinygltf::Image& image, const std::uint8_t*& data, std::size_t& size);
bool copyKtx2Levels(const gltf::Model& model, const tinygltf::Image& image, void* destination,
                    std::uint32_t destinationSize, std::uint32_t baseLevel);

// The bytes the host needs for the levels from baseLevel down.
std::uint32_t imageDataSize(const gltf::Model& model, const tinygltf::Image& image, std::uint32_t baseLevel);
bool copyImageData(const gltf::Model& model, const tinygltf::Image& image, void* destination,
                   std::uint32_t destinationSize, std::uint32_t baseLevel);

}  // namespace images

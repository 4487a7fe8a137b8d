#pragma once

#include <cstdint>

#include "Gltf/GltfModel.h"

namespace gltf {

// The bytes the host needs for the levels from baseLevel down.
std::uint32_t imageDataSize(const Model& model, const tinygltf::Image& image, std::uint32_t baseLevel);
bool copyImageData(const Model& model, const tinygltf::Image& image, void* destination,
                   std::uint32_t destinationSize, std::uint32_t baseLevel);

}  // namespace gltf

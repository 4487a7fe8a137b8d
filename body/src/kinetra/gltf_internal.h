#pragma once

// Pieces of the glTF character reader shared between its translation units.

#include "kinetra/character.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kinetra::gltf {

// A broken document is refused with the condition text and its detail.
#define KINETRA_GLTF_CHECK(condition, text, ...)                                                            \
  do {                                                                                                       \
    if (!(condition))                                                                                        \
      throw std::runtime_error(fmt::format("Check '{}' failed: {}", (text), fmt::format(__VA_ARGS__))); \
  } while (0)

tinygltf::Model loadGltfDocument(const std::filesystem::path& path);
tinygltf::Model loadGltfDocument(const uint8_t* bytes, size_t length);

// The "QVX_kinetra" member of an extensions JSON text, when present.
std::optional<nlohmann::json> kinetraExtension(const std::string& extensionsJson);

struct Hierarchy {
  std::vector<Joint> joints;
  CollisionCapsuleList capsules;
  LocatorList locators;
  std::vector<size_t> nodeToObjectMap;
  std::vector<bool> isJoint;  // per node: whether its entry is a joint index
};

Hierarchy loadHierarchy(const tinygltf::Model& document);

struct MeshAndSkin {
  std::optional<SkinWeights> skinWeights;
  std::optional<Mesh> mesh;
};

MeshAndSkin loadMeshAndSkin(const tinygltf::Model& document, const std::vector<size_t>& meshNodes,
                            const std::vector<size_t>& nodeToObjectMap);
SkinWeights rigidSkinWeights(const Mesh& mesh, uint32_t jointIndex);

template <typename Element>
std::vector<Element> readAccessor(const tinygltf::Model& document, int accessorIndex);

}  // namespace kinetra::gltf

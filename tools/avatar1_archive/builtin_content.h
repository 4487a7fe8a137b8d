#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset_files.h"

// What the first-generation runtime's built-in archive holds. Meshes are small boxes
// skinned to the joints of the pose they are drawn with.
namespace avatar1_files {

struct BuiltinMesh {
  std::string path;
  MeshFile file;
};

struct BuiltinTexture {
  std::string path;
  TextureFile file;
  std::uint64_t id = 0;  // 0: the id of the path
};

struct BuiltinMaterial {
  std::string path;
  nlohmann::json json;
  std::uint64_t id = 0;  // 0: the id of the path
};

// The asset id the manifest gives an entry without a fixed id: a hash of its path.
std::uint64_t builtinAssetId(const std::string& path);

// The skeleton of a pose file by its path: the neutral body, a hand or a controller.
PoseFile builtinPose(const std::string& path);
std::vector<BuiltinMesh> builtinMeshes();
std::vector<BuiltinTexture> builtinTextures();
std::vector<BuiltinMaterial> builtinMaterials();

}  // namespace avatar1_files

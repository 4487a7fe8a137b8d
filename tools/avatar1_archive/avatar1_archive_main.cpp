// kyx_avatar1_archive <output.zip>: writes the first-generation runtime's built-in
// archive: every pose the runtime loads at start, the fallback meshes, controller
// meshes, textures and materials, and the manifest that gives them asset ids.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "asset_files.h"
#include "builtin_content.h"
#include "poses/builtin_poses.h"
#include "zip_writer.h"

using namespace avatar1_files;

namespace {

Bytes text(const std::string& value) { return Bytes(value.begin(), value.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.zip>\n", argv[0]);
    return 2;
  }
  std::map<std::string, Bytes> entries;
  nlohmann::json identifiers = nlohmann::json::object();
  auto add = [&](const std::string& path, Bytes bytes, std::uint64_t id) {
    entries[path] = std::move(bytes);
    if (id != 0) identifiers[path] = std::to_string(id);
  };

  for (const kyxavatar::BuiltinPoseLoad& load : kyxavatar::BuiltinPoseLoads())
    add(load.path, writePose(builtinPose(load.path)).bytes, 0);
  for (const BuiltinMesh& mesh : builtinMeshes()) add(mesh.path, writeMesh(mesh.file).bytes, builtinAssetId(mesh.path));
  for (const BuiltinTexture& texture : builtinTextures())
    add(texture.path, writeTexture(texture.file), texture.id != 0 ? texture.id : builtinAssetId(texture.path));
  for (const BuiltinMaterial& material : builtinMaterials())
    add(material.path, text(material.json.dump(2)), material.id != 0 ? material.id : builtinAssetId(material.path));
  add("Manifest.json", text(nlohmann::json{{"pathIdentifierMap", identifiers}}.dump(2)), 0);

  ZipWriter zip(argv[1]);
  if (!zip.isOpen()) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  for (const auto& [path, bytes] : entries)
    if (!zip.addDeflated(path, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  return zip.finish() ? 0 : 1;
}

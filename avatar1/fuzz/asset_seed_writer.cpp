// asset_seed_writer assets|materials <folder>: seeds of the asset file and material
// answer targets. assets: the built-in meshes and textures, each framed and bare
// behind the byte that picks the kind and the level of detail; materials: layered
// and PBS answers and the built-in material files, behind the byte that picks the
// reader and the level.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "asset_files.h"
#include "builtin_content.h"

namespace {

using avatar1_files::Bytes;

bool writeSeed(const std::string& path, std::uint8_t first, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(first));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bool(out);
}

bool writeText(const std::string& path, std::uint8_t first, std::string_view text) {
  return writeSeed(path, first, Bytes(text.begin(), text.end()));
}

bool writeAssetSeeds(const std::string& folder) {
  bool written = true;
  int n = 0;
  for (const auto& mesh : avatar1_files::builtinMeshes()) {
    const Bytes file = avatar1_files::writeMesh(mesh.file).bytes;
    const std::string name = folder + "/mesh" + std::to_string(n++);
    // Even first bytes pick a mesh, below 2 within four its frame; level of detail 3.
    written = writeSeed(name + ".framed", 12, avatar1_files::zstdFrame(file)) && written;
    written = writeSeed(name + ".bare", 14, file) && written;
    if (n >= 3) break;
  }
  n = 0;
  for (const auto& texture : avatar1_files::builtinTextures()) {
    const Bytes file = avatar1_files::writeTexture(texture.file);
    const std::string name = folder + "/texture" + std::to_string(n++);
    written = writeSeed(name + ".framed", 1, avatar1_files::zstdFrame(file)) && written;
    written = writeSeed(name + ".unsized", 1, avatar1_files::zstdFrame(file, false)) && written;
    written = writeSeed(name + ".bare", 3, file) && written;
    if (n >= 3) break;
  }
  return written;
}

bool writeMaterialSeeds(const std::string& folder) {
  // byte % 3 picks a layered answer, a PBS one or a material file; byte / 3 % 6 is
  // the level.
  bool written = true;
  int n = 0;
  for (const auto& material : avatar1_files::builtinMaterials()) {
    written = writeText(folder + "/file" + std::to_string(n++), 2, material.json.dump()) && written;
    if (n >= 4) break;
  }
  return written && writeText(folder + "/layered", 9, R"({"level_of_detail_three": {
      "id": "555", "base_color": {"x": 1, "y": 0, "z": 0, "w": 1}, "base_mask_type": "VIEW_REFLECTION",
      "normal_map_texture": {"id": "6001", "zstd_file_id": "7001", "zstd_file_uri": "https://f/7001.tex"},
      "layers": {"data": [
          {"blend_mode": "MULTIPLY", "sample_mode": "TEXTURE_SINGLE_CHANNEL", "mask_type": "PULSE",
           "sample_texture": {"id": "6003", "zstd_file_id": "7003", "zstd_file_uri": "https://f/7003.tex"},
           "sample_scale_offset": {"x": 2, "y": 2, "z": 0.5, "w": 0.5}},
          {"sample_mode": "TEXTURE"}]}}})") &&
         writeText(folder + "/pbs", 16, R"({"level_of_detail_five": {"id": "88",
      "albedo_texture": {"id": "91", "zstd_file_id": "92", "zstd_file_uri": "https://f/92.tex"},
      "albedo_multiplier": {"x": 1, "y": 1, "z": 1, "w": 1},
      "metallicness_texture": {"id": "93", "zstd_file_id": "94", "zstd_file_uri": "https://f/94.tex"}}})") &&
         writeText(folder + "/pbs_top", 16, R"({"id": "88", "albedo_multiplier": {"x": 0.5}})");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view kind = argv[1];
  if (kind == "assets") return writeAssetSeeds(argv[2]) ? 0 : 1;
  if (kind == "materials") return writeMaterialSeeds(argv[2]) ? 0 : 1;
  return 2;
}

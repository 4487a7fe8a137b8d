/*
 * Helpers for the glTF tests: they load a writer's document through the real GLB loader, compress
 * bytes with zstd, add a unit quad and reach the vendor metadata of a JSON object.
 */
#include "gltf_fixtures.h"

#include <zstd.h>

#include "Gltf/GltfLoader.h"
#include "Gltf/GltfVendorMetadata.h"

namespace gltf_test {

// The model is returned even when loading fails, so a caller that cares has to pass ok.
std::shared_ptr<gltf::Model> load(const testkit::GlbWriter& writer, bool* ok) {
  auto model = std::make_shared<gltf::Model>();
  const std::vector<std::uint8_t> bytes = writer.bytes();
  const bool loaded = gltf::loadGlb(bytes.data(), bytes.size(), *model, false);
  if (ok) *ok = loaded;
  return model;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> out(ZSTD_compressBound(bytes.size()));
  // The buffer starts at the worst-case size and shrinks to the byte count that ZSTD_compress
  // returns.
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
  return out;
}

Quad addQuad(testkit::GlbWriter& writer) {
  const std::vector<float> positions = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.0f};
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
  Quad quad;
  quad.positions = writer.addAccessor(positions, 5126, "VEC3", 3);
  quad.indices = writer.addAccessor(indices, 5123, "SCALAR", 1);
  auto& accessors = writer.document()["accessors"];
  // glTF requires bounds on position accessors; these match the corners above.
  accessors[static_cast<size_t>(quad.positions)]["min"] = {-0.5, -0.5, 0.0};
  accessors[static_cast<size_t>(quad.positions)]["max"] = {0.5, 0.5, 0.0};
  accessors[static_cast<size_t>(quad.indices)]["min"] = {0};
  accessors[static_cast<size_t>(quad.indices)]["max"] = {3};
  return quad;
}

nlohmann::json& vendor(nlohmann::json& object) { return object["extras"][gltf::kVendorMetadataKey]; }

}  // namespace gltf_test

#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/gltf/gltf_vertex_buffer_item.h"
#include "gltf_fixtures.h"
#include "testkit/glb_writer.h"

namespace asset_api_test {

// A skinned quad of four vertices (two triangles 0 1 2, 0 2 3) with normals, byte
// colours (the first vertex 188, 188, 188, 188), float texture coordinates, byte
// joints, float weights, one morph target "smile" moving positions, the material
// "Body_mat" (base colour factor 1, 1, 1, 0.5 and the extension "QVX_test" with a
// float, an integer, three floats and two members that are no entries) and three
// sub-meshes: "Headwear_01" over vertices 0-1, "Body" over 2-3 and "Hair" over 3-4,
// which reaches past the last vertex. No tangents.
testkit::GlbWriter skinnedQuad();

// Builds a collection from a writer and hands out its first primitive's items.
class AssetFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void load(const testkit::GlbWriter& writer);

  asset::AssetIdCounter ids;
  std::shared_ptr<asset::GltfItemCollection> collection;
  std::shared_ptr<asset::GltfMeshPrimitiveItem> primitive;
  std::shared_ptr<asset::GltfVertexBufferItem> vertexBuffer;
};

}  // namespace asset_api_test

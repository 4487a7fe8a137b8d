/*
 * Builds test collections in two ways: a node table is turned straight into items, or a small GLB
 * is written in memory and read back by the glTF loading code. The second way is needed where a
 * test depends on mesh filters or load flags. Both draw their asset ids from the same counter.
 */
#include "model_fixture.h"

#include "assets/gltf/gltf_vendor_metadata.h"
#include "loading/load_info.h"
#include "testkit/glb_writer.h"

namespace model_test {

asset::IAssetIdSource& assetIds() {
  // Made on first use and counting on across the tests of a run, so no test should expect a
  // particular id.
  static asset::AssetIdCounter ids;
  return ids;
}

std::shared_ptr<asset::ItemCollection> nodes(const std::string& name, const std::vector<Node>& table) {
  auto collection = std::make_shared<asset::ItemCollection>(&assetIds(), name);
  // Nodes are added in table order, so the index of a row is also the number that other rows give
  // as their parent.
  for (const Node& row : table) {
    auto node = std::make_shared<asset::NodeItem>(assetIds().nextAssetId(), row.name);
    node->parentIndex = row.parent;
    node->translation = {row.x, 0.0f, 0.0f};
    // The mesh item is empty; its presence alone makes the node a mesh node.
    if (row.mesh) node->mesh = std::make_shared<asset::MeshItem>(assetIds().nextAssetId());
    collection->addTypedItem<asset::NodeItem>(node);
  }
  return collection;
}

namespace {

std::shared_ptr<asset::GltfItemCollection> loadedGlbModel(int lod, int manifestation, int view,
                                                          std::array<float, 3> hips, const loading::LoadInfo& load) {
  testkit::GlbWriter writer;
  const std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  // One triangle: nine floats for three vertices. 5126 is glTF's component type for 32-bit floats.
  const int position = writer.addAccessor(positions, 5126, "VEC3", 3);
  // glTF requires min and max on a position accessor. They must match the triangle, so change them
  // along with positions.
  writer.document()["accessors"][static_cast<size_t>(position)]["min"] = {0.0, 0.0, 0.0};
  writer.document()["accessors"][static_cast<size_t>(position)]["max"] = {1.0, 1.0, 0.0};
  nlohmann::json mesh = {{"name", "Body"}, {"primitives", {{{"attributes", {{"POSITION", position}}}}}}};
  mesh["extras"][gltf::kVendorMetadataKey] = {
      {"lod", lod}, {"style", 0}, {"manifestations", {manifestation}}, {"views", {view}}};
  writer.addMesh(mesh);
  // Children are given by index, so the hips and the body must be the next two nodes added.
  writer.addNode({{"name", "Armature"}, {"children", {1, 2}}});
  nlohmann::json hipsNode = {{"name", "Hips_jnt"}};
  // Left out when zero, which glTF takes as no translation.
  if (hips != std::array<float, 3>{}) hipsNode["translation"] = {hips[0], hips[1], hips[2]};
  writer.addNode(hipsNode);
  writer.addNode({{"name", "Body"}, {"mesh", 0}});
  writer.addScene({0});
  const auto bytes = writer.bytes();
  return asset::loadGltfItemCollection("model.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &assetIds(), load);
}

}  // namespace

std::shared_ptr<asset::GltfItemCollection> glbModel(int lod, int manifestation, int view, bool replaces,
                                                    std::array<float, 3> hips) {
  loading::LoadInfo load;
  // This flag is what makes the model component treat the model as a replacing one.
  load.fromSpecification = replaces ? 1 : 0;
  return loadedGlbModel(lod, manifestation, view, hips, load);
}

std::shared_ptr<asset::GltfItemCollection> defaultGlbModel(int lod) {
  loading::LoadInfo load;
  load.defaultModel = 1;
  return loadedGlbModel(lod, 0, 0, {}, load);
}

}  // namespace model_test

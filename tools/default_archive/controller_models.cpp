#include "controller_models.h"

#include <glm/vec3.hpp>

#include <array>

#include "mesh_builder.h"

namespace {

// How one controller looks: a grip, and a head of its own shape, in the hand's frame
// (the arm runs along +x for the left hand, -x for the right; y is up).
struct ControllerShape {
  const char* assetName;
  const char* nodeStem;
  glm::vec3 gripHalf;
  glm::vec3 headHalf;
  glm::vec3 headOffset;
  std::array<float, 4> colour;
};

constexpr std::array<ControllerShape, 4> kShapes = {{
    {"controller_brunt", "brunt", {0.02f, 0.05f, 0.02f}, {0.04f, 0.02f, 0.04f}, {0, 0.06f, 0.02f}, {0.2f, 0.2f, 0.25f, 1}},
    {"controller_palmet", "palmet", {0.018f, 0.045f, 0.018f}, {0.05f, 0.008f, 0.035f}, {0, 0.05f, 0}, {0.85f, 0.85f, 0.8f, 1}},
    {"controller_merrow", "merrow", {0.022f, 0.055f, 0.02f}, {0.045f, 0.045f, 0.01f}, {0, 0.07f, 0.03f}, {0.1f, 0.35f, 0.5f, 1}},
    {"controller_skarden", "skarden", {0.015f, 0.09f, 0.015f}, {0.025f, 0.025f, 0.025f}, {0, 0.11f, 0}, {0.55f, 0.15f, 0.1f, 1}},
}};

// One half's mesh, bound to joint 0 of its skin (the half's own root node).
MeshBuilder halfMesh(const ControllerShape& shape, float side) {
  MeshBuilder mesh;
  const glm::vec3 inHand(side * 0.06f, -0.02f, 0.0f);
  mesh.addBox(inHand, {glm::vec3(shape.gripHalf.x, 0, 0), glm::vec3(0, shape.gripHalf.y, 0), glm::vec3(0, 0, shape.gripHalf.z)},
              0);
  mesh.addBox(inHand + shape.headOffset,
              {glm::vec3(shape.headHalf.x, 0, 0), glm::vec3(0, shape.headHalf.y, 0), glm::vec3(0, 0, shape.headHalf.z)}, 0);
  mesh.closeSubMesh("Controller");
  return mesh;
}

ControllerModel build(const ControllerShape& shape) {
  ControllerModel model{shape.assetName, std::string(shape.nodeStem) + "_left", std::string(shape.nodeStem) + "_right",
                        {}};
  testkit::GlbWriter writer;
  auto& document = writer.document();
  document["asset"]["generator"] = "kyx_default_archive";
  document["materials"] = {{{"name", std::string(shape.nodeStem) + "_mat"},
                            {"pbrMetallicRoughness",
                             {{"baseColorFactor", shape.colour}, {"metallicFactor", 0.0}, {"roughnessFactor", 0.6}}}}};
  // "RootNode" first: the model is drawn where it is, not re-rooted on a joint. The
  // halves are top-level nodes beside it.
  std::vector<int> topLevel{writer.addNode({{"name", "RootNode"}})};
  for (const auto& [name, side] : {std::pair{model.leftSource, 1.0f}, std::pair{model.rightSource, -1.0f}}) {
    const MeshBuilder mesh = halfMesh(shape, side);
    nlohmann::json entry = {{"name", name + "_mesh"},
                            {"primitives",
                             {{{"attributes", attributes(writer, mesh)}, {"indices", addIndices(writer, mesh)}, {"material", 0}}}}};
    entry["extras"][kVendorKey] = vendorMetadata(mesh);
    const int meshIndex = writer.addMesh(entry);
    const int node = static_cast<int>(document["nodes"].size());
    // Without inverse bind matrices the node's bind pose is the identity.
    const int skin = writer.addSkin({{"name", name}, {"joints", {node}}});
    topLevel.push_back(writer.addNode({{"name", name}, {"mesh", meshIndex}, {"skin", skin}}));
  }
  writer.addScene(topLevel);
  model.glb = writer.bytes();
  return model;
}

}  // namespace

std::vector<ControllerModel> controllerModels() {
  std::vector<ControllerModel> models;
  for (const ControllerShape& shape : kShapes) models.push_back(build(shape));
  return models;
}

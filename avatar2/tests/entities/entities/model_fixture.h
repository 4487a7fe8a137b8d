#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/item_collection.h"
#include "assets/node_item.h"

// Item collections to hand to entities: node tables built by hand, or a small GLB
// model with one mesh whose vendor metadata sets its filters.
namespace model_test {

struct Node {
  std::string name;
  std::int32_t parent = -1;
  bool mesh = false;
  float x = 0.0f;  // translation along x
};

asset::IAssetIdSource& assetIds();
std::shared_ptr<asset::ItemCollection> nodes(const std::string& name, const std::vector<Node>& table);

// Armature (0) > Hips_jnt (1), Body (2, the mesh); the mesh at level of detail lod,
// with one manifestation and one view. replaces: loaded as the avatar's model, which
// takes the place of the one before. hips: the translation of Hips_jnt in the file.
std::shared_ptr<asset::GltfItemCollection> glbModel(int lod, int manifestation, int view, bool replaces = false,
                                                    std::array<float, 3> hips = {});
// The same model at level of detail lod, loaded as the built-in default model.
std::shared_ptr<asset::GltfItemCollection> defaultGlbModel(int lod);

}  // namespace model_test

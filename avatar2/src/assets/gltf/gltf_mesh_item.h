/*
 * Holds what the loader learned about one glTF mesh: its selection flags, quality, default morph
 * weights, sub-meshes, colliders and source mesh. createGltfMeshItem fills the private fields as a
 * friend, and afterwards readers go through const accessors, with the level-of-detail flags the
 * one value that has a setter here. The source mesh is shared because primitive items point into
 * it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "assets/gltf/gltf_vendor_metadata.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/mesh_item.h"

namespace asset {

class GltfItemCollection;

// One sub-mesh of a mesh as the host receives it: its record and the sub-mesh type
// of its material name.
struct SubMesh : gltf::SubMeshRecord {
  // Result of deduceSubMeshTypeFromName: a single bit, or 0 when the name matches no word.
  std::uint32_t type = 0;
};

class GltfMeshItem final : public MeshItem {
 public:
  using MeshItem::MeshItem;

  // Empty when the mesh was loaded without its morph targets, even if the source mesh has weights.
  const std::vector<double>& defaultMorphWeights() const { return defaultMorphWeights_; }
  std::uint32_t styleFlags() const { return styleFlags_; }
  std::uint32_t lodFlags() const { return lodFlags_; }
  void setLodFlags(std::uint32_t flags) { lodFlags_ = flags; }
  std::uint32_t manifestationFlags() const { return manifestationFlags_; }
  std::uint32_t viewFlags() const { return viewFlags_; }
  // The union of the sub-mesh types, limited to those the load settings include; subMeshes() is
  // not filtered by it.
  std::uint32_t subMeshInclusionFlags() const { return subMeshInclusionFlags_; }
  // 0 when either of the two low bits of the mesh's high-quality value is set, else 1 or 2
  // depending on the attributes of the primitives.
  std::int32_t quality() const { return quality_; }
  bool highQualityExtra() const { return highQualityExtra_; }
  const std::vector<SubMesh>& subMeshes() const { return subMeshes_; }
  // Null when no colliders were found for the mesh name.
  const std::shared_ptr<Item>& colliders() const { return colliders_; }
  const std::shared_ptr<const tinygltf::Mesh>& sourceMesh() const { return sourceMesh_; }

 private:
  friend std::shared_ptr<GltfMeshItem> createGltfMeshItem(GltfItemCollection&, const tinygltf::Mesh&,
                                                          std::uint64_t&, const ItemList&, IAssetIdSource&,
                                                          const kyxAvatar2EntityLoadSettings&);

  std::vector<double> defaultMorphWeights_;
  std::uint32_t styleFlags_ = 0;
  std::uint32_t lodFlags_ = 0;
  std::uint32_t manifestationFlags_ = 0;
  std::uint32_t viewFlags_ = 0;
  std::uint32_t subMeshInclusionFlags_ = 0;
  std::int32_t quality_ = 0;
  bool highQualityExtra_ = false;
  std::vector<SubMesh> subMeshes_;
  std::shared_ptr<Item> colliders_;
  // Must stay set while primitives still read their source data, since their primitive pointers
  // lead into this object.
  std::shared_ptr<const tinygltf::Mesh> sourceMesh_;
};

// The mesh item of a glTF mesh, or nothing when the load settings exclude the mesh
// or it cannot be built.
std::shared_ptr<GltfMeshItem> createGltfMeshItem(GltfItemCollection& collection, const tinygltf::Mesh& mesh,
                                                 std::uint64_t& missingMaterials, const ItemList& materials,
                                                 IAssetIdSource& idSource, const kyxAvatar2EntityLoadSettings& settings);

std::uint32_t deduceSubMeshTypeFromName(std::string_view name);

}  // namespace asset

/*
 * Reads the triangle meshes of the given nodes into one Mesh and, for skinned nodes, one
 * SkinWeights table whose row v belongs to vertex v. loadMeshAndSkin sorts the nodes into skinned
 * and unskinned and prefers the skinned ones. For each primitive, appendPrimitive adds the
 * geometry and returns the vertex count, which appendSkinWeights then uses to add as many rows.
 * Data is read through readAccessor, whose empty result on a size mismatch lets callers try
 * another element width.
 */
#include "kinetra/gltf_internal.h"

#include "kinetra/log_channels.h"

#include <array>
#include <cstring>

namespace kinetra::gltf {
namespace {

constexpr float kMetresToCentimetres = 100.0f;
// The glTF primitive mode number for separate triangles.
constexpr int kTriangles = 4;

size_t componentCount(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      // Zero makes the element size zero, which equals no Element's size, so readAccessor returns
      // an empty list for an unknown type.
      return 0;
  }
}

size_t componentSize(int componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

[[noreturn]] void outsideData(int accessor, const char* what) {
  throw std::runtime_error(fmt::format("Accessor {} {}", accessor, what));
}

using Joints16 = Eigen::Matrix<uint16_t, 4, 1>;
using Joints8 = Eigen::Matrix<uint8_t, 4, 1>;
using Colour = Eigen::Matrix<uint8_t, 3, 1>;

// Four joint entries per vertex: 16-bit, else 8-bit widened.
std::vector<Joints16> readJoints(const tinygltf::Model& document, int accessor) {
  // Four 16-bit entries take 8 bytes and four 8-bit ones take 4, so at most one of the two reads
  // matches the accessor.
  std::vector<Joints16> joints = readAccessor<Joints16>(document, accessor);
  if (joints.empty())
    for (const Joints8& narrow : readAccessor<Joints8>(document, accessor)) joints.push_back(narrow.cast<uint16_t>());
  return joints;
}

int attribute(const tinygltf::Primitive& primitive, const std::string& name) {
  auto it = primitive.attributes.find(name);
  return it == primitive.attributes.end() ? -1 : it->second;
}

template <typename Element>
std::vector<Element> readAttribute(const tinygltf::Model& document, const tinygltf::Primitive& primitive,
                                   const std::string& name) {
  // An absent attribute and one stored with another element size both come back as an empty list.
  const int accessor = attribute(primitive, name);
  return accessor < 0 ? std::vector<Element>() : readAccessor<Element>(document, accessor);
}

// Returns the number of vertices added, or 0 when the primitive is skipped; the caller adds that
// many weight rows. Everything is checked before mesh is first changed, so a refused primitive
// leaves no partial data behind.
size_t appendPrimitive(const tinygltf::Model& document, const tinygltf::Primitive& primitive, Mesh& mesh) {
  // A mode of -1 is taken as triangles; other modes are skipped without an error.
  if (primitive.mode != kTriangles && primitive.mode != -1) return 0;
  if (primitive.indices < 0) throw std::runtime_error("Triangle primitive without indices");
  // Tried as 32-bit first, then as 16-bit widened. Indices of another size leave the list empty,
  // and the primitive is skipped further down.
  std::vector<uint32_t> indices = readAccessor<uint32_t>(document, primitive.indices);
  if (indices.empty())
    for (uint16_t index : readAccessor<uint16_t>(document, primitive.indices)) indices.push_back(index);
  // The face loop reads three indices at a time and relies on this to stay within the list.
  KINETRA_GLTF_CHECK(indices.size() % 3 == 0, "idxDense.size() % 3 == 0", "{} % 3 = {}", indices.size(),
                     indices.size() % 3);
  const int positionAccessor = attribute(primitive, "POSITION");
  // This is a logic error and not a runtime error, so it reaches the caller without the "Unable to
  // load gltf" prefix.
  if (positionAccessor < 0) throw std::out_of_range("invalid unordered_map<K, T> key");
  std::vector<Vector3f> positions = readAccessor<Vector3f>(document, positionAccessor);
  for (Vector3f& p : positions) p *= kMetresToCentimetres;
  if (indices.empty() || positions.empty()) return 0;
  for (uint32_t index : indices)
    if (index >= positions.size())
      throw std::runtime_error(fmt::format("Triangle index {} is past the {} vertices of its primitive", index,
                                           positions.size()));

  const std::vector<Vector3f> normals = readAttribute<Vector3f>(document, primitive, "NORMAL");
  // Only three-byte colours match. A four-byte colour gives an empty list, and the vertices then
  // get zero colours.
  const std::vector<Colour> colours = readAttribute<Colour>(document, primitive, "COLOR_0");
  const std::vector<Vector2f> texcoords = readAttribute<Vector2f>(document, primitive, "TEXCOORD_0");
  KINETRA_GLTF_CHECK(normals.empty() || normals.size() == positions.size(), "nml.empty() || nml.size() == pos.size()",
                     "nml: {}, pos: {}", normals.size(), positions.size());
  KINETRA_GLTF_CHECK(colours.empty() || colours.size() == positions.size(), "col.empty() || col.size() == pos.size()",
                     "col: {}, pos: {}", colours.size(), positions.size());
  KINETRA_GLTF_CHECK(texcoords.empty() || texcoords.size() == positions.size(),
                     "texcoord.empty() || texcoord.size() == pos.size()", "texcoord: {}, pos: {}", texcoords.size(),
                     positions.size());

  // Must be taken before the new vertices go in. Indices count from the primitive's own first
  // vertex: with 100 vertices already in the mesh, index 2 becomes 102.
  const auto base = static_cast<int>(mesh.vertices.size());
  for (size_t i = 0; i < indices.size(); i += 3)
    mesh.faces.emplace_back(static_cast<int>(indices[i]) + base, static_cast<int>(indices[i + 1]) + base,
                            static_cast<int>(indices[i + 2]) + base);
  mesh.vertices.insert(mesh.vertices.end(), positions.begin(), positions.end());
  mesh.normals.insert(mesh.normals.end(), normals.begin(), normals.end());
  mesh.colors.insert(mesh.colors.end(), colours.begin(), colours.end());
  mesh.texcoords.insert(mesh.texcoords.end(), texcoords.begin(), texcoords.end());
  if (!mesh.texcoords.empty()) mesh.texcoordFaces = mesh.faces;
  const size_t vertexCount = mesh.vertices.size();
  // Fills in for primitives without normals or colours so that both lists stay aligned with the
  // vertices: 100 vertices with normals followed by 20 without give 120 normals, the last 20 of
  // them zero.
  mesh.normals.resize(vertexCount, Vector3f::Zero());
  mesh.colors.resize(vertexCount, Colour::Zero());
  mesh.confidence.resize(vertexCount, 1.0f);
  return positions.size();
}

// Adds n rows to the table and fills them from up to two sets of four influences. Entries that are
// not filled keep index 0 and weight 0, which has no effect on the vertex.
void appendSkinWeights(const tinygltf::Model& document, const tinygltf::Skin& skin,
                       const tinygltf::Primitive& primitive, const std::vector<size_t>& nodeToObjectMap, size_t n,
                       SkinWeights& weights) {
  const Eigen::Index first = weights.index.rows();
  const auto rows = first + static_cast<Eigen::Index>(n);
  // conservativeResize keeps the earlier primitives' rows but leaves the new ones uninitialised,
  // hence the setZero calls below.
  weights.index.conservativeResize(rows, Eigen::NoChange);
  weights.weight.conservativeResize(rows, Eigen::NoChange);
  weights.index.bottomRows(static_cast<Eigen::Index>(n)).setZero();
  weights.weight.bottomRows(static_cast<Eigen::Index>(n)).setZero();
  // Set 0 fills columns 0 to 3 and set 1 columns 4 to 7, so the table needs at least eight
  // columns. Set 1 with k = 2 lands in column 6.
  for (int set = 0; set < 2; ++set) {
    const int jointAccessor = attribute(primitive, "JOINTS_" + std::to_string(set));
    const int weightAccessor = attribute(primitive, "WEIGHTS_" + std::to_string(set));
    const std::vector<Joints16> joints =
        jointAccessor < 0 ? std::vector<Joints16>() : readJoints(document, jointAccessor);
    const std::vector<Vector4f> values =
        weightAccessor < 0 ? std::vector<Vector4f>() : readAccessor<Vector4f>(document, weightAccessor);
    // A missing or mismatched set ends the reading. An absent second set is the ordinary case of
    // four influences, and without a first set the second is not looked at.
    if (joints.empty() || values.empty() || joints.size() != values.size() || joints.size() != n) return;
    for (size_t v = 0; v < n; ++v)
      for (int k = 0; k < 4; ++k) {
        // The stored number is a position in the skin's joint list, not a node. With skin.joints
        // {5, 6, 9}, entry 2 means node 9, and the map turns that into a skeleton index.
        const size_t jointInSkin = joints[v][k];
        KINETRA_GLTF_CHECK(jointInSkin < skin.joints.size(),
                           "jointIdxInSkin >= 0 && jointIdxInSkin < skin.joints.size()", "{}: {}", jointInSkin,
                           skin.joints.size());
        const int node = skin.joints[jointInSkin];
        if (node < 0 || static_cast<size_t>(node) >= nodeToObjectMap.size())
          throw std::out_of_range("invalid vector subscript");
        const size_t object = nodeToObjectMap[static_cast<size_t>(node)];
        // The node became no object, so this influence is dropped and the remaining weights are
        // left as they are.
        if (object == kInvalidIndex) continue;
        const auto row = first + static_cast<Eigen::Index>(v);
        weights.index(row, 4 * set + k) = static_cast<uint32_t>(object);
        weights.weight(row, 4 * set + k) = values[v][k];
      }
  }
}

}  // namespace

// Copies an accessor's elements into a vector. A size mismatch returns an empty list, while an
// index or range that leaves the document's data throws.
template <typename Element>
std::vector<Element> readAccessor(const tinygltf::Model& document, int accessorIndex) {
  if (accessorIndex < 0 || static_cast<size_t>(accessorIndex) >= document.accessors.size())
    outsideData(accessorIndex, "does not exist");
  const tinygltf::Accessor& accessor = document.accessors[static_cast<size_t>(accessorIndex)];
  const size_t elementSize = componentCount(accessor.type) * componentSize(accessor.componentType);
  // Compares byte sizes only, not component types: a VEC4 of unsigned bytes has 4 * 1 = 4 bytes
  // and fits Joints8.
  if (elementSize != sizeof(Element)) return {};
  if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= document.bufferViews.size())
    outsideData(accessorIndex, "has no buffer view");
  const tinygltf::BufferView& view = document.bufferViews[static_cast<size_t>(accessor.bufferView)];
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= document.buffers.size())
    outsideData(accessorIndex, "names no buffer");
  const std::vector<unsigned char>& data = document.buffers[static_cast<size_t>(view.buffer)].data;
  // Written with a subtraction because the sum of offset and length could wrap around.
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
    outsideData(accessorIndex, "has a buffer view past its buffer");
  // A stride of 0 means tightly packed elements.
  const size_t stride = view.byteStride == 0 ? elementSize : view.byteStride;
  std::vector<Element> result;
  // Must come before count - 1, which would wrap for an empty accessor.
  if (accessor.count == 0) return result;
  // The last element needs only its own size, not a full stride: offset 4, 3 elements, stride 16
  // and size 12 give 4 + 32 + 12 = 48 bytes. The sum may wrap for a huge count, which the division
  // in the next test catches.
  const size_t span = accessor.byteOffset + (accessor.count - 1) * stride + elementSize;
  if (stride < elementSize || accessor.byteOffset > view.byteLength ||
      (accessor.count - 1) > (view.byteLength - accessor.byteOffset) / stride || span > view.byteLength)
    outsideData(accessorIndex, "reaches past its buffer view");
  result.resize(accessor.count);
  const unsigned char* start = data.data() + view.byteOffset + accessor.byteOffset;
  // Copied one by one since elements may be interleaved with other data, and memcpy needs no
  // alignment of the source.
  for (size_t i = 0; i < accessor.count; ++i) std::memcpy(static_cast<void*>(&result[i]), start + i * stride, sizeof(Element));
  return result;
}

// The template's body is only in this translation unit, so others can link just the types listed
// here; a new element type needs its own line.
template std::vector<uint32_t> readAccessor(const tinygltf::Model&, int);
template std::vector<uint16_t> readAccessor(const tinygltf::Model&, int);
template std::vector<Vector3f> readAccessor(const tinygltf::Model&, int);
template std::vector<Colour> readAccessor(const tinygltf::Model&, int);
template std::vector<Vector2f> readAccessor(const tinygltf::Model&, int);
template std::vector<Joints16> readAccessor(const tinygltf::Model&, int);
template std::vector<Joints8> readAccessor(const tinygltf::Model&, int);
template std::vector<Vector4f> readAccessor(const tinygltf::Model&, int);

SkinWeights rigidSkinWeights(const Mesh& mesh, uint32_t jointIndex) {
  SkinWeights weights;
  const auto rows = static_cast<Eigen::Index>(mesh.vertices.size());
  // Each vertex gets weight 1 on jointIndex in column 0; the other columns stay at weight 0.
  weights.index.setZero(rows, kMaxSkinJoints);
  weights.weight.setZero(rows, kMaxSkinJoints);
  weights.index.col(0).setConstant(jointIndex);
  weights.weight.col(0).setOnes();
  return weights;
}

MeshAndSkin loadMeshAndSkin(const tinygltf::Model& document, const std::vector<size_t>& meshNodes,
                            const std::vector<size_t>& nodeToObjectMap) {
  std::vector<const tinygltf::Node*> skinned, unskinned;
  for (size_t id : meshNodes) {
    KINETRA_GLTF_CHECK(id < document.nodes.size(), "nodeId >= 0 && nodeId < model.nodes.size()", "{}: {}", id,
                       document.nodes.size());
    const tinygltf::Node& node = document.nodes[id];
    // The candidates are all nodes that became no object, so cameras and nodes the walk did not
    // reach turn up here too.
    if (node.mesh < 0) continue;
    KINETRA_GLTF_CHECK(static_cast<size_t>(node.mesh) < document.meshes.size(), "node.mesh < model.meshes.size()",
                       "{}: {}", node.mesh, document.meshes.size());
    if (node.skin >= 0) {
      KINETRA_GLTF_CHECK(static_cast<size_t>(node.skin) < document.skins.size(), "node.skin < model.skins.size()",
                         "{}: {}", node.skin, document.skins.size());
      skinned.push_back(&node);
    } else {
      unskinned.push_back(&node);
    }
  }
  if (!skinned.empty() && !unskinned.empty())
    XRLOG_LOG(gltfIoChannel, 2, "Found both skinned meshes {} and meshes without skinning {}. Unskinned meshes will be ignored.",
              skinned.size(), unskinned.size());
  MeshAndSkin result;
  // Both members stay empty, and buildCharacter then keeps the skeleton without making a rigid
  // body.
  if (skinned.empty() && unskinned.empty()) return result;
  result.mesh.emplace();
  // skinWeights is left empty on purpose of the contract with buildCharacter: a mesh without
  // weights makes it build a single-joint character.
  if (skinned.empty()) {
    for (const tinygltf::Node* node : unskinned)
      for (const tinygltf::Primitive& primitive : document.meshes[static_cast<size_t>(node->mesh)].primitives)
        appendPrimitive(document, primitive, *result.mesh);
    return result;
  }
  result.skinWeights.emplace();
  for (const tinygltf::Node* node : skinned) {
    const tinygltf::Skin& skin = document.skins[static_cast<size_t>(node->skin)];
    for (const tinygltf::Primitive& primitive : document.meshes[static_cast<size_t>(node->mesh)].primitives) {
      const size_t added = appendPrimitive(document, primitive, *result.mesh);
      appendSkinWeights(document, skin, primitive, nodeToObjectMap, added, *result.skinWeights);
      // Holds after each primitive, skipped ones included, because both sides grow by the same
      // count.
      KINETRA_GLTF_CHECK(result.mesh->vertices.size() == static_cast<size_t>(result.skinWeights->index.rows()),
                         "resultMesh->vertices.size() == skinWeights->index.rows()", "vertices: {}, skinWeights: {}",
                         result.mesh->vertices.size(), result.skinWeights->index.rows());
    }
  }
  return result;
}

}  // namespace kinetra::gltf

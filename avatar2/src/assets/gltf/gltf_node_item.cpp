/*
 * Turns a glTF node into a node item with its transform, mesh and skin links, children and
 * weights. The transform comes in one of two forms, which end in different axes: separate
 * translation, rotation and scale are converted to client axes here, while a matrix is split up,
 * left in the document's axes and flagged. Code that uses the transform has to look at that flag
 * first.
 */
#include "assets/gltf/gltf_node_item.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include "core/math/client_space.h"
#include "core/profiling/named_scope.h"

namespace asset {
namespace {

// A list of another length, such as the empty one of an absent property, leaves out at its
// default.
template <std::size_t N>
void copyExactly(const std::vector<double>& values, std::array<float, N>& out) {
  if (values.size() != N) return;
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<float>(values[i]);
}

// values must hold 16 numbers. glTF and glm both store matrices by columns, so they go across in
// order. Skew and perspective are outputs glm requires and are dropped.
void decompose(const std::vector<double>& values, NodeItem& item) {
  glm::mat4 matrix;
  for (int i = 0; i < 16; ++i) glm::value_ptr(matrix)[i] = static_cast<float>(values[static_cast<std::size_t>(i)]);
  glm::vec3 scale(0.0f);
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 translation(0.0f);
  glm::vec3 skew;
  glm::vec4 perspective;
  if (!glm::decompose(matrix, scale, rotation, translation, skew, perspective)) {
    // A matrix that cannot be decomposed keeps the identity transform.
    return;
  }
  item.translation = {translation.x, translation.y, translation.z};
  // The quaternion constructor above takes w first, while the item stores x, y, z, w.
  item.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
  item.scale = {scale.x, scale.y, scale.z};
}

void toClientAxes(NodeItem& item) {
  if (!math::client_space::isConversionNeeded()) return;
  kyxAvatar2Transform transform{};
  transform.position = {item.translation[0], item.translation[1], item.translation[2]};
  transform.orientation = {item.rotation[0], item.rotation[1], item.rotation[2], item.rotation[3]};
  transform.scale = {item.scale[0], item.scale[1], item.scale[2]};
  math::client_space::convertTransformIfNeeded(transform);
  item.translation = {transform.position.x, transform.position.y, transform.position.z};
  item.rotation = {transform.orientation.x, transform.orientation.y, transform.orientation.z, transform.orientation.w};
  item.scale = {transform.scale.x, transform.scale.y, transform.scale.z};
}

}  // namespace

std::shared_ptr<GltfNodeItem> GltfNodeItem::create(const tinygltf::Node& node, std::int32_t nodeIndex,
                                                   std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF node load");
  std::shared_ptr<GltfNodeItem> item;
  {
    KYX_NAMED_SCOPE("Assets: glTF node load name");
    item = std::make_shared<GltfNodeItem>(assetId, node.name);
    item->nodeIndex = nodeIndex;
  }
  {
    KYX_NAMED_SCOPE("Assets: glTF node load transform");
    // A matrix takes precedence over the separate properties; one of another length counts as
    // absent.
    if (node.matrix.size() == 16) {
      // A matrix is held as it decomposes, in the document's axes; the model entries that
      // copy it convert it.
      decompose(node.matrix, *item);
      item->documentAxes = true;
    } else {
      copyExactly(node.translation, item->translation);
      copyExactly(node.rotation, item->rotation);
      copyExactly(node.scale, item->scale);
      toClientAxes(*item);
    }
  }
  {
    KYX_NAMED_SCOPE("Assets: glTF node load assign");
    // tinygltf marks a missing mesh or skin with -1, which is carried over as it is.
    item->meshIndex = node.mesh;
    item->skinIndex = node.skin;
  }
  {
    KYX_NAMED_SCOPE("Assets: glTF node load children");
    item->childIndices.assign(node.children.begin(), node.children.end());
  }
  {
    KYX_NAMED_SCOPE("Assets: glTF node load child weights");
    item->weights = node.weights;
  }
  return item;
}

}  // namespace asset

/*
 * Copies the nodes of a collection into parallel arrays, plus a list of the nodes that carry a
 * mesh. The constructor fills transforms, parents and names first and derives the rest from them,
 * ending with the node ids, which need complete paths. Walks towards the root go through
 * validParent() and are bounded by the node count, so out-of-range or looping parents cannot trap
 * them.
 */
#include "entities/model_entry.h"

#include <algorithm>

#include "core/math/client_space.h"
#include "assets/item_collection.h"
#include "assets/node_item.h"

namespace entities {

namespace {

// The node's transform in the client's axes.
kyxAvatar2Transform transformOf(const asset::NodeItem& node) {
  kyxAvatar2Transform transform{{node.translation[0], node.translation[1], node.translation[2]},
                                {node.rotation[0], node.rotation[1], node.rotation[2], node.rotation[3]},
                                {node.scale[0], node.scale[1], node.scale[2]}};
  if (node.documentAxes) math::client_space::convertTransformIfNeeded(transform);
  return transform;
}

}  // namespace

ModelEntry::ModelEntry(std::shared_ptr<asset::ItemCollection> collection, const NodeIdForPath& nodeIdForPath)
    : collection_(std::move(collection)) {
  const asset::ItemList& nodes = collection_->getNodes();
  for (const auto& item : nodes) {
    const auto* node = dynamic_cast<const asset::NodeItem*>(item.get());
    if (node == nullptr) continue;
    // Taken before the push below, so the current size is this node's own index.
    if (node->mesh != nullptr) meshNodes_.push_back(static_cast<std::uint32_t>(localTransforms_.size()));
    localTransforms_.push_back(transformOf(*node));
    parents_.push_back(node->parentIndex);
    names_.push_back(node->name());
  }
  meshNodes_.shrink_to_fit();
  const std::size_t count = names_.size();
  // Pointers are taken only once names_ is full: growing the vector moves its strings, and a short
  // string may keep its characters inside itself.
  for (const std::string& name : names_) namePointers_.push_back(name.c_str());
  enabled_.assign(count, 1);
  attachIndices_.assign(count, -1);
  mergedIndices_.assign(count, 0);
  for (std::uint32_t i = 0; i < count; ++i) nodeIds_.push_back(nodeIdForPath(pathOf(i)));
}

std::int32_t ModelEntry::validParent(std::uint32_t i) const {
  const std::int32_t parent = parents_[i];
  return parent >= 0 && static_cast<std::uint32_t>(parent) < nodeCount() ? parent : -1;
}

void ModelEntry::setName(std::uint32_t i, std::string name) {
  names_[i] = std::move(name);
  // Assignment may give the string another buffer, so the pointer is taken again.
  namePointers_[i] = names_[i].c_str();
}

bool ModelEntry::isNodeEnabled(std::int64_t i) const {
  if (i < 0 || i >= nodeCount()) return false;
  // At most one step per node, so that a loop among the parents ends.
  for (std::uint32_t steps = 0; i >= 0 && steps <= nodeCount(); ++steps) {
    const auto node = static_cast<std::uint32_t>(i);
    if (enabled_[node] == 0) return false;
    i = validParent(node);
  }
  // Reached past a root, or when the steps run out in a loop whose nodes are all enabled.
  return true;
}

std::int32_t ModelEntry::findNode(std::string_view name) const {
  const auto found = std::find(names_.begin(), names_.end(), name);
  // With duplicate names the first in node order wins.
  return found != names_.end() ? static_cast<std::int32_t>(found - names_.begin()) : -1;
}

void ModelEntry::attachMeshNodesTo(std::int32_t node) {
  for (std::uint32_t mesh : meshNodes_) attachIndices_[mesh] = node;
}

void ModelEntry::overwrite(std::uint32_t count, const kyxAvatar2Transform* transforms, const std::int32_t* parents) {
  // Clamped to the table: 10 given for 4 nodes writes 4, and a smaller count leaves the remaining
  // nodes alone.
  count = std::min(count, nodeCount());
  if (transforms != nullptr) std::copy(transforms, transforms + count, localTransforms_.begin());
  if (parents != nullptr) std::copy(parents, parents + count, parents_.begin());
}

std::string ModelEntry::pathOf(std::uint32_t i) const {
  std::vector<std::uint32_t> chain{i};
  for (std::int32_t parent = validParent(i); parent >= 0 && chain.size() <= nodeCount();
       parent = validParent(static_cast<std::uint32_t>(parent)))
    chain.push_back(static_cast<std::uint32_t>(parent));
  std::string path;
  // The chain runs from the node up to its root, so it is read backwards: Head, Spine, Root gives
  // "Root/Spine/Head".
  for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
    if (node != chain.rbegin()) path += '/';
    path += names_[*node];
  }
  return path;
}

}  // namespace entities

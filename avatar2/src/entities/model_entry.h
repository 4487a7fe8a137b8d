#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Values.h"

namespace asset {
class ItemCollection;
}

namespace entities {

// One model held by the model component: its collection and a node table built from
// the collection's node items, in their order.
class ModelEntry {
 public:
  using NodeIdForPath = std::function<std::int32_t(std::string_view path)>;

  // nodeIdForPath gives each node its id from the path of names from its root down,
  // joined by "/".
  ModelEntry(std::shared_ptr<asset::ItemCollection> collection, const NodeIdForPath& nodeIdForPath);
  // The name pointers point into the entry: it stays where it was built.
  ModelEntry(const ModelEntry&) = delete;
  ModelEntry& operator=(const ModelEntry&) = delete;

  const std::shared_ptr<asset::ItemCollection>& collection() const { return collection_; }
  std::uint32_t nodeCount() const { return static_cast<std::uint32_t>(localTransforms_.size()); }

  // Node transforms relative to their parents, in the client's axes.
  const kyxAvatar2Transform& localTransform(std::uint32_t i) const { return localTransforms_[i]; }
  const std::vector<kyxAvatar2Transform>& localTransforms() const { return localTransforms_; }
  std::vector<kyxAvatar2Transform>& localTransforms() { return localTransforms_; }
  void setLocalTransform(std::uint32_t i, const kyxAvatar2Transform& transform) { localTransforms_[i] = transform; }
  std::int32_t parent(std::uint32_t i) const { return parents_[i]; }
  // The parent when it is a node of this model, else -1.
  std::int32_t validParent(std::uint32_t i) const;
  const std::string& name(std::uint32_t i) const { return names_[i]; }
  const std::vector<const char*>& namePointers() const { return namePointers_; }
  void setName(std::uint32_t i, std::string name);
  void setNodeEnabled(std::uint32_t i, bool enabled) { enabled_[i] = enabled ? 1 : 0; }
  // The node and every ancestor up to a root are enabled; false outside the table.
  bool isNodeEnabled(std::int64_t i) const;
  const std::vector<std::uint32_t>& meshNodes() const { return meshNodes_; }
  // The node that node i's primitives are placed at, -1 for none.
  std::int32_t attachIndex(std::uint32_t i) const { return attachIndices_[i]; }
  void setAttachIndex(std::uint32_t i, std::int32_t node) { attachIndices_[i] = node; }
  const std::vector<std::int32_t>& nodeIds() const { return nodeIds_; }
  const std::vector<std::uint32_t>& mergedIndices() const { return mergedIndices_; }
  std::vector<std::uint32_t>& mergedIndices() { return mergedIndices_; }

  // Notes the entry and the lists a frame reads (parents, enabled flags, mesh nodes,
  // attachments); the local transforms are noted where they are written.
  template <class Notes>
  void noteFor(Notes& notes) const {
    notes.note(this, sizeof(*this));
    notes.note(parents_.data(), parents_.size() * sizeof(std::int32_t));
    notes.note(meshNodes_.data(), meshNodes_.size() * sizeof(std::uint32_t));
    notes.note(attachIndices_.data(), attachIndices_.size() * sizeof(std::int32_t));
    notes.note(enabled_.data(), enabled_.size());
  }

  // The index of the node with exactly that name, or -1.
  std::int32_t findNode(std::string_view name) const;
  // Points every mesh node at the node the model is attached by.
  void attachMeshNodesTo(std::int32_t node);
  // The first count nodes take the given transforms and parents; either may be null.
  void overwrite(std::uint32_t count, const kyxAvatar2Transform* transforms, const std::int32_t* parents);

 private:
  std::string pathOf(std::uint32_t i) const;

  std::shared_ptr<asset::ItemCollection> collection_;
  std::vector<kyxAvatar2Transform> localTransforms_;
  std::vector<std::int32_t> parents_;
  std::vector<std::string> names_;
  std::vector<const char*> namePointers_;
  std::vector<std::uint8_t> enabled_;  // a byte a node, 1 for enabled
  std::vector<std::uint32_t> meshNodes_;
  std::vector<std::int32_t> nodeIds_;
  std::vector<std::uint32_t> mergedIndices_;
  std::vector<std::int32_t> attachIndices_;
};

}  // namespace entities

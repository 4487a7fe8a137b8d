#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "animation/prefetch_list.h"
#include "core/math/transform.h"
#include "entities/component.h"
#include "entities/render/instance_pose.h"
#include "entities/render/render_error.h"

namespace animation {
class Hierarchy;
}
namespace asset {
class MeshPrimitiveItem;
class MorphTargetBufferItem;
class NodeItem;
class SkinItem;
}  // namespace asset
namespace entities {
class ModelEntry;
}

namespace avatar::render {

class IRender;
class Render;

// Each list is written once an update: the number of the update that last wrote it.
struct SkinMatrices {
  std::uint64_t writtenIn = 0;
  std::vector<glm::mat4> matrices;
};

struct MorphWeights {
  std::uint64_t writtenIn = 0;
  std::vector<float> weights;
};

// One visible (mesh node, primitive) pair: the host's record and what it is made of.
struct PrimitiveEntry {
  kyxAvatar2PrimitiveRenderState state;
  std::shared_ptr<::asset::SkinItem> skin;
  std::shared_ptr<::asset::MeshPrimitiveItem> primitive;
  std::shared_ptr<::asset::MorphTargetBufferItem> morphTargets;
  std::int32_t skinAnchor = -1;  // the node this frame's skinning matrices are relative to
  // The component's lists for this entry, found once: the maps' nodes stay where they are
  // made, and the entries go whenever the morph channel maps are cleared.
  SkinMatrices* skinMatrices = nullptr;  // for skin and skinAnchor
  MorphWeights* morphWeights = nullptr;
  const MorphChannelMap* morphChannels = nullptr;
};

// What the host needs to draw one entity: its render state, a state per visible mesh
// primitive, and the primitives' skinning matrices and morph-target weights. The
// render service updates it once per frame; every pointer it hands out points into
// lists it owns and holds until its next update.
class Component final : public entities::Component {
 public:
  // features: the entity's whole feature word (0x4 adds skinning matrices).
  Component(avatar::Entity& entity, std::uint32_t features, IRender& render);
  ~Component() override;

  // Does nothing while the entity is inactive.
  void update();
  // The lists the last update read and wrote (the pose, the model's node lists and
  // transforms, the world transforms, the skinning matrices, the primitive entries),
  // which the next one touches again: the render service loads them for one avatar
  // while it updates the one before.
  animation::PrefetchTrickle loadAhead() const { return touched_.trickle(); }
  // Starts loading the component itself, for the prefetch one avatar later.
  void prefetchSelf() const;

  const kyxAvatar2RenderState& renderState() const { return renderState_; }
  bool renderStateValid() const { return renderStateValid_; }
  std::uint32_t getPrimitiveRenderStateCount() const { return static_cast<std::uint32_t>(entries_.size()); }
  RenderResult getPrimitiveRenderStateByIndex(std::uint32_t index, kyxAvatar2PrimitiveRenderState& out) const;
  // Copies states[i] = entry indices[i] up to the first index out of range.
  RenderResult getPrimitiveRenderStatesByIndex(std::span<const std::uint32_t> indices,
                                               kyxAvatar2PrimitiveRenderState* states) const;
  RenderResult getSkinTransforms(std::uint32_t renderStateId, void* output, std::uint32_t byteSize,
                                 bool withNormalMatrices) const;
  RenderResult getMorphTargetWeights(std::uint32_t renderStateId, float* output, std::uint32_t byteSize) const;

  // The entity's skeleton was replaced: the instance poses and morph channel maps are
  // rebuilt by the next update.
  void onHierarchyChanged() { hierarchyChanged_ = true; }

  struct NodeTransforms {
    std::uint32_t count;
    const kyxAvatar2Transform* transforms;
  };
  // The model's node world transforms from the last update; {0, null} without them.
  NodeTransforms getNodeWorldTransforms(const entities::ModelEntry& model) const;

 private:
  using PrimitiveKey = std::pair<std::uint32_t, std::int32_t>;  // mesh node id, primitive id
  struct VisibleMeshNode {
    std::uint32_t model;
    std::uint32_t node;
    const ::asset::NodeItem* item;  // held by the model's collection; for the update it was collected in

    bool operator==(const VisibleMeshNode&) const = default;
  };
  // One visible primitive of the frame walk, resolved from the visible nodes once the
  // entries are built: the entry it updates, its model and node, and its instance pose.
  struct FramePrimitive {
    std::uint32_t entry;
    std::uint32_t model;
    std::uint32_t node;
    InstancePose* pose;
  };

  void updateTransforms(const animation::Hierarchy* skeleton);
  // rebuild: the primitive entries are rebuilt even when the visible nodes are the same.
  void updateFromEntity(const animation::Hierarchy* skeleton, bool rebuild);
  // Collects the mesh node ids and the visible mesh nodes; true when the visible ones changed.
  bool collectMeshNodes();
  // Walks the visible nodes' primitives, finding each one's entry; records the walk
  // when record is set (the entries are final).
  void updateVisibleMeshNodes(const animation::Hierarchy* skeleton, bool rebuild, bool record);
  void updatePrimitive(PrimitiveEntry& entry, const entities::ModelEntry& model, std::uint32_t node,
                       InstancePose& pose, const animation::Hierarchy* skeleton);
  void rebuildEntry(const PrimitiveKey& key, const InstancePose& pose,
                    const std::shared_ptr<::asset::MeshPrimitiveItem>& primitive, const char* meshName);
  void updateSkinningState(PrimitiveEntry& entry, const InstancePose& pose);
  void updatePose(PrimitiveEntry& entry, InstancePose& pose) const;
  void updateMorphTargetState(PrimitiveEntry& entry, const animation::Hierarchy* skeleton);
  void writeRenderState();
  // Notes a list the update touched for the next prefetch; beyond the capacity, none.
  void noteTouched(const void* data, std::size_t bytes);

  // Found through the resolved list, a few entries read in order; the map holds them.
  InstancePose& instancePoseFor(const entities::ModelEntry& model, const animation::Hierarchy* skeleton);
  void noteInstancePose(const InstancePose& pose);
  const MorphChannelMap& morphChannelMapFor(const ::asset::MorphTargetBufferItem& buffer,
                                            const animation::Hierarchy* skeleton);
  SkinMatrices* skinMatricesFor(const ::asset::SkinItem* skin, std::int32_t anchor);
  const SkinMatrices* skinMatricesOf(const PrimitiveEntry& entry) const;
  MorphWeights* morphWeightsFor(const ::asset::MorphTargetBufferItem* buffer);
  std::uint32_t renderStateIdFor(const PrimitiveKey& key);
  const PrimitiveEntry* findEntry(std::uint32_t renderStateId) const;

  bool skinningMatrices_;
  Render& render_;
  std::vector<PrimitiveEntry> entries_;
  std::map<PrimitiveKey, std::size_t> entryIndexByKey_;
  std::vector<std::int32_t> visibleNodeIds_, visibleScratch_;
  std::vector<std::int32_t> allNodeIds_, allScratch_;
  std::vector<VisibleMeshNode> visibleMeshNodes_;
  bool visibleMeshNodesUnchanged_ = false;  // this frame's visible nodes are the last frame's
  // The frame walk resolved from the visible nodes it was recorded for: it stands while
  // they stay the same and no rebuild comes between.
  std::vector<FramePrimitive> framePrimitives_;
  bool framePrimitivesResolved_ = false;
  std::int32_t allNodesVersion_ = 1;
  std::int32_t visibleNodesVersion_ = 1;
  std::unordered_map<std::uint32_t, MorphChannelMap> morphChannelMaps_;
  std::unordered_map<std::uint32_t, InstancePose> instancePoses_;
  struct ResolvedPose {
    std::uint32_t key;  // the model collection's asset id
    InstancePose* pose;
  };
  std::vector<ResolvedPose> resolvedPoses_;
  // Keyed by skin item id and anchor node: primitives that share a skin but are drawn
  // at different anchors each get matrices relative to their own anchor.
  std::unordered_map<std::uint64_t, SkinMatrices> skinMatrices_;
  std::unordered_map<std::uint32_t, MorphWeights> morphWeights_;
  std::map<PrimitiveKey, std::uint32_t> renderStateIds_;
  animation::PrefetchList<48> touched_;
  std::uint64_t updates_ = 0;
  kyxAvatar2RenderState renderState_{};
  bool renderStateValid_ = false;
  bool hierarchyChanged_ = false;
};

}  // namespace avatar::render

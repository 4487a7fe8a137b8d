/*
 * Turns the entity's models into the render state that callers read. collectMeshNodes lists the
 * mesh nodes that pass the filters, updateFromEntity decides from that whether entries are
 * rebuilt, looked up by key or replayed from the recorded walk, and updatePrimitive refreshes
 * transforms, skin matrices and morph weights. writeRenderState comes last, since it publishes
 * pointers and counts that the earlier steps may have changed. World transforms and animation
 * output are inputs here, so the pass that places the instances has to run first.
 */
#include <algorithm>
#include <climits>
#include <cstring>

// The entity headers name ::asset from inside namespace avatar: they come before the
// glTF headers, which open avatar::asset.
#include "entities/entity.h"

#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/math/client_space.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "assets/item_collection.h"
#include "assets/node_item.h"
#include "entities/animation_output_data_component.h"
#include "entities/model_component.h"
#include "entities/model_entry.h"
#include "entities/render/render_component.h"
#include "entities/render/render.h"
#include "entities/render/render_math.h"

namespace avatar::render {
namespace {

// Stepping INT32_MAX would overflow a signed integer, so 2147483647 goes to 1 while 7 goes to 8;
// from a non-negative version the result is never 0.
std::int32_t nextVersion(std::int32_t version) { return version == INT32_MAX ? 1 : version + 1; }

// The entity's filters, which a mesh's flags must each share a bit with.
struct MeshFilter {
  std::uint32_t lod, manifestation, view;

  // A null mesh or one of another type fails the cast, so a node that passes has a mesh that can
  // be dereferenced. Zero flags on either side share no bit: lod 2 accepts flags 6 but not 4.
  bool passes(const ::asset::MeshItem* mesh) const {
    const auto* gltfMesh = dynamic_cast<const ::asset::GltfMeshItem*>(mesh);
    return gltfMesh != nullptr && (gltfMesh->manifestationFlags() & manifestation) != 0 &&
           (gltfMesh->lodFlags() & lod) != 0 && (gltfMesh->viewFlags() & view) != 0;
  }
};

const ::asset::NodeItem* nodeItem(const ::asset::ItemList& nodes, std::uint32_t node) {
  return node < nodes.size() ? static_cast<const ::asset::NodeItem*>(nodes[node].get()) : nullptr;
}

// Sorts the scratch list and takes it over when it differs; true when it did.
bool replaceWhenChanged(std::vector<std::int32_t>& current, std::vector<std::int32_t>& scratch,
                        std::int32_t& version) {
  // Sorting makes the comparison ignore walk order: {5, 2} after {2, 5} is no change, while a
  // repeated id still counts.
  std::sort(scratch.begin(), scratch.end());
  if (scratch == current) return false;
  version = nextVersion(version);
  // The swap leaves the old ids in scratch, which collectMeshNodes clears before refilling, and
  // puts current on another buffer, so published pointers must be taken again.
  current.swap(scratch);
  return true;
}

// The instance transform of the pose's root matrix; decomposed once for all the
// primitives of the instance while the matrix stays the same.
const kyxAvatar2Transform& instanceTransformOf(InstancePose& pose) {
  // Compared bit by bit: 0.0 against -0.0 merely costs another decomposition, and a matrix with
  // NaN still matches itself.
  if (!pose.rootTransform || std::memcmp(&pose.decomposedRootMatrix, &pose.rootMatrix, sizeof(glm::mat4)) != 0) {
    pose.rootTransform = math::toTransform(pose.rootMatrix);
    pose.decomposedRootMatrix = pose.rootMatrix;
  }
  return *pose.rootTransform;
}

}  // namespace

bool Component::collectMeshNodes() {
  const auto& models = *entity().getComponent<entities::ModelComponent>();
  const MeshFilter filter{models.lodFlags(), models.manifestationFlags(), models.viewFlags()};
  allScratch_.clear();
  visibleScratch_.clear();
  // Written over last frame's list, noting whether any of it changed.
  std::size_t visibleCount = 0;
  bool sameVisible = true;
  for (std::uint32_t m = 0; m < models.modelCount(); ++m) {
    const entities::ModelEntry& model = models.model(m);
    if (model.meshNodes().empty()) continue;
    const ::asset::ItemList& nodes = model.collection()->getNodes();
    for (const std::uint32_t n : model.meshNodes()) {
      const ::asset::NodeItem* node = nodeItem(nodes, n);
      if (node == nullptr) continue;
      const auto id = static_cast<std::int32_t>(node->assetId());
      allScratch_.push_back(id);
      if (!model.isNodeEnabled(n) || !filter.passes(node->mesh.get())) continue;
      visibleScratch_.push_back(id);
      const VisibleMeshNode visible{m, n, node};
      if (visibleCount < visibleMeshNodes_.size()) {
        if (!(visibleMeshNodes_[visibleCount] == visible)) {
          sameVisible = false;
          visibleMeshNodes_[visibleCount] = visible;
        }
      } else {
        sameVisible = false;
        visibleMeshNodes_.push_back(visible);
      }
      ++visibleCount;
    }
  }
  // Has to be worked out before the resize. Going from A, B, C to A, B keeps sameVisible true, and
  // just the counts 2 and 3 show the difference.
  visibleMeshNodesUnchanged_ = sameVisible && visibleCount == visibleMeshNodes_.size();
  visibleMeshNodes_.resize(visibleCount);
  replaceWhenChanged(allNodeIds_, allScratch_, allNodesVersion_);
  // Compares sorted ids, so a mere change of walk order gives false here and shows up in
  // visibleMeshNodesUnchanged_ instead.
  const bool changed = replaceWhenChanged(visibleNodeIds_, visibleScratch_, visibleNodesVersion_);
  for (const auto* ids : {&allNodeIds_, &allScratch_, &visibleNodeIds_, &visibleScratch_})
    noteTouched(ids->data(), ids->size() * sizeof(std::int32_t));
  noteTouched(visibleMeshNodes_.data(), visibleMeshNodes_.size() * sizeof(VisibleMeshNode));
  return changed;
}

void Component::updateFromEntity(const animation::Hierarchy* skeleton, bool rebuild) {
  KYX_NAMED_SCOPE("avatar::render::Component::updateFromEntity");
  // collectMeshNodes stands on the left so that it runs even when the caller already asks for a
  // rebuild.
  rebuild = collectMeshNodes() || rebuild;
  if (rebuild) {
    entries_.clear();
    entryIndexByKey_.clear();
    // The recorded walk holds indices into entries_, which was just cleared.
    framePrimitivesResolved_ = false;
  }
  // The rebuilding update walks by key without recording, the next one records, and from the third
  // on this branch replays the walk for as long as the visible list stays the same.
  if (!rebuild && framePrimitivesResolved_ && visibleMeshNodesUnchanged_) {
    // The same walk as the last frame's: its entries, models and poses as resolved.
    const auto& models = *entity().getComponent<entities::ModelComponent>();
    for (const FramePrimitive& primitive : framePrimitives_)
      updatePrimitive(entries_[primitive.entry], models.model(primitive.model), primitive.node, *primitive.pose,
                      skeleton);
  } else {
    // Entries found by key; the walk is recorded once the entries stand, after a rebuild.
    updateVisibleMeshNodes(skeleton, rebuild, !rebuild);
  }
  noteTouched(framePrimitives_.data(), framePrimitives_.size() * sizeof(FramePrimitive));
  noteTouched(entries_.data(), entries_.size() * sizeof(PrimitiveEntry));
  writeRenderState();
}

void Component::updateVisibleMeshNodes(const animation::Hierarchy* skeleton, bool rebuild, bool record) {
  const auto& models = *entity().getComponent<entities::ModelComponent>();
  framePrimitives_.clear();
  for (const VisibleMeshNode& visible : visibleMeshNodes_) {
    const entities::ModelEntry& model = models.model(visible.model);
    InstancePose& pose = instancePoseFor(model, skeleton);
    const ::asset::NodeItem& node = *visible.item;
    for (const auto& primitive : node.mesh->primitives()) {
      if (!primitive) continue;
      const PrimitiveKey key{node.assetId(), static_cast<std::int32_t>(primitive->assetId())};
      // Goes before the lookup, so that the key just added is found. entries_ may move as it
      // grows, so entries are remembered by index, not by address.
      if (rebuild) rebuildEntry(key, pose, primitive, node.mesh->name().c_str());
      const auto found = entryIndexByKey_.find(key);
      // Outside a rebuild a primitive without an entry is skipped.
      if (found == entryIndexByKey_.end()) continue;
      if (record)
        framePrimitives_.push_back({static_cast<std::uint32_t>(found->second), visible.model, visible.node, &pose});
      updatePrimitive(entries_[found->second], model, visible.node, pose, skeleton);
    }
  }
  framePrimitivesResolved_ = record;
}

void Component::updatePrimitive(PrimitiveEntry& entry, const entities::ModelEntry& model, std::uint32_t node,
                                InstancePose& pose, const animation::Hierarchy* skeleton) {
  // The model's own node lists, in the client's axes, the animated joints written in.
  if (node < model.nodeCount()) entry.state.localTransform = model.localTransform(node);
  entry.state.nodeLocalTransforms = model.localTransforms().data();
  // Resolved right before the calls below that read pose.anchorNode: the pose is shared by the
  // whole instance, while the attach index is asked for per node.
  render_.resolveAnchor(model.attachIndex(node), pose);
  updateSkinningState(entry, pose);
  updatePose(entry, pose);
  updateMorphTargetState(entry, skeleton);
}

void Component::rebuildEntry(const PrimitiveKey& key, const InstancePose& pose,
                             const std::shared_ptr<::asset::MeshPrimitiveItem>& primitive, const char* meshName) {
  KYX_NAMED_SCOPE("avatar::render::Component::updateFromEntity updateRenderPrim");
  if (entryIndexByKey_.contains(key)) {
    KYX_LOG(logger::Level::Warn, "Duplicated mesh name: %s, node id: %u, prim id: %u", meshName, key.first,
            static_cast<unsigned>(key.second));
  }
  // The size before emplace_back is the new entry's index. A duplicate key now leads to the newer
  // entry; the older one stays in entries_ but is no longer found by key.
  entryIndexByKey_[key] = entries_.size();
  PrimitiveEntry& entry = entries_.emplace_back();
  entry.skin = primitive->skin();
  entry.primitive = primitive;
  if (const auto* gltfPrimitive = dynamic_cast<const ::asset::GltfMeshPrimitiveItem*>(primitive.get()))
    entry.morphTargets = gltfPrimitive->morphTargetBuffer();
  kyxAvatar2PrimitiveRenderState& state = entry.state;
  state.id = renderStateIdFor(key);
  state.primitiveId = static_cast<std::uint32_t>(key.second);
  state.meshNodeId = key.first;
  MorphWeights* weights = morphWeightsFor(entry.morphTargets.get());
  entry.morphWeights = weights;
  state.morphTargetCount = weights != nullptr ? static_cast<std::uint32_t>(weights->weights.size()) : 0;
  // The pointers below go into the pose's own vectors, which must keep their buffers while the
  // entry lives.
  state.nodeCount = static_cast<std::uint32_t>(pose.parents.size());
  state.nodeParents = pose.parents.data();
  state.nodeJointTypes = pose.jointTypes.data();
}

void Component::updatePose(PrimitiveEntry& entry, InstancePose& pose) const {
  KYX_NAMED_SCOPE("avatar::render::Component::updatePose");
  kyxAvatar2PrimitiveRenderState& state = entry.state;
  // Entry 0 is the instance root and node n sits at n + 1, so the shifted pointer can be indexed
  // by node.
  state.nodeWorldTransforms = pose.worldTransforms ? pose.worldTransforms->data() + 1 : nullptr;
  state.instanceTransform = instanceTransformOf(pose);
  // Node 4 reads entry 5. For -1 the sum wraps round to 0, but the test for a negative anchor
  // comes first.
  const std::size_t anchorEntry = static_cast<std::size_t>(pose.anchorNode) + 1;
  if (pose.anchorNode < 0) {
    state.worldTransform = state.instanceTransform;
  } else if (pose.worldTransforms && anchorEntry < pose.worldTransforms->size()) {
    // The anchor inside the placed instance, so that anchored primitives follow the
    // entity's root as the others do.
    state.worldTransform = math::toTransform(pose.rootMatrix * math::toMatrix((*pose.worldTransforms)[anchorEntry]));
  } else {
    // With no anchor transform to read, worldTransform keeps its last value; returning here stops
    // that value from being converted a second time.
    return;
  }
  math::client_space::convertTransformIfNeeded(state.worldTransform);
}

void Component::updateMorphTargetState(PrimitiveEntry& entry, const animation::Hierarchy* skeleton) {
  // Primitives can share one set of weights; the stamp lets the first of them in an update write
  // it and the others skip.
  if (!entry.morphTargets || entry.morphWeights == nullptr || entry.morphWeights->writtenIn == updates_) return;
  KYX_NAMED_SCOPE("avatar::render::Component::updateMorphTargetState");
  std::vector<float>& weights = entry.morphWeights->weights;
  const std::vector<float>& channels =
      entity().getComponent<entities::AnimationOutputDataComponent>()->pose.floatValues;
  // Looked up once and kept for the entry's life, so the skeleton matters here just on the first
  // call.
  if (entry.morphChannels == nullptr) entry.morphChannels = &morphChannelMapFor(*entry.morphTargets, skeleton);
  // Pairs outside either list are skipped, which leaves the target's last weight. A negative index
  // casts to a huge size_t and fails the same test.
  for (const MorphChannel& pair : *entry.morphChannels) {
    if (static_cast<std::size_t>(pair.target) < weights.size() && static_cast<std::size_t>(pair.channel) < channels.size())
      weights[static_cast<std::size_t>(pair.target)] = channels[static_cast<std::size_t>(pair.channel)];
  }
  entry.morphWeights->writtenIn = updates_;
  noteTouched(entry.morphWeights, sizeof(MorphWeights));
  noteTouched(entry.morphChannels, sizeof(MorphChannelMap));
  noteTouched(weights.data(), weights.size() * sizeof(float));
  noteTouched(entry.morphChannels->data(), entry.morphChannels->size() * sizeof(MorphChannel));
}

void Component::writeRenderState() {
  const auto& models = *entity().getComponent<entities::ModelComponent>();
  renderState_.rootTransform = models.root();
  renderState_.primitiveCount = static_cast<std::uint32_t>(entries_.size());
  renderState_.hierarchyVersion = static_cast<std::uint32_t>(models.poseGeneration());
  renderState_.allNodesVersion = static_cast<std::uint32_t>(allNodesVersion_);
  renderState_.visibleNodesVersion = static_cast<std::uint32_t>(visibleNodesVersion_);
  // The list pointers are taken anew on each update, because a changed list was swapped into
  // another buffer.
  renderState_.allNodeIds = reinterpret_cast<const std::uint32_t*>(allNodeIds_.data());
  renderState_.visibleNodeIds = reinterpret_cast<const std::uint32_t*>(visibleNodeIds_.data());
  renderState_.allNodeCount = static_cast<std::uint32_t>(allNodeIds_.size());
  renderState_.visibleNodeCount = static_cast<std::uint32_t>(visibleNodeIds_.size());
  renderStateValid_ = true;
}

}  // namespace avatar::render

/*
 * Holds an entity's loaded models and merges their nodes into one table sorted by node id, so that
 * nodes with the same path in different models share a row. Loading or removing a collection
 * changes the model list, then rebuilds the combined mesh flags and the table, and tells each
 * model the rows of its nodes. Building a pose walks the models in list order through those rows,
 * so a later model's parent and local transform win for a shared node.
 */
#include "entities/model_component.h"

#include <algorithm>

#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_mesh_item.h"
#include "core/avatar_id_provider.h"
#include "core/context.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "loading/load_requests.h"
#include "assets/item_collection.h"
#include "assets/node_item.h"
#include "entities/controller/controller.h"
#include "entities/entity.h"
#include "entities/entity_module.h"
#include "entities/render/render_component.h"

namespace entities {

ModelComponent::ModelComponent(avatar::Entity& entity, const kyxAvatar2EntityCreateInfo& info)
    : Component(entity),
      lodFlags_(info.lodFlags),
      manifestationFlags_(info.manifestationFlags),
      viewFlags_(info.viewFlags),
      subMeshInclusionFlags_(info.subMeshInclusionFlags),
      quality_(info.quality) {
  std::copy(std::begin(info.reserved), std::end(info.reserved), reserved_.begin());
}

void ModelComponent::onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection,
                                        kyxAvatar2RequestId request) {
  if (collection == nullptr || collection->getNodes().empty()) return;
  // A collection delivered again replaces its old entry and moves to the end of the list.
  removeCollection(collection);
  const bool isController = moduleFacets().controller.isControllerCollection(*collection);
  if (!isController) {
    // A default model is taken only while no other non-controller model has been; after that its
    // request is cancelled and nothing is added. Controllers neither face this test nor end the
    // wait.
    if (isDefaultModel(collection) && !awaitingFirstModel_) {
      loading::load_request::cancel(request);
      return;
    }
    awaitingFirstModel_ = false;
  }
  const auto* gltf = dynamic_cast<const asset::GltfItemCollection*>(collection.get());
  if (gltf != nullptr && gltf->fromSpecification()) {
    // One model from a specification is held at a time, so the previous one leaves the list. The
    // rebuild at the end of the method covers this removal as well.
    if (keptModel_ != nullptr) std::erase_if(models_, [&](const auto& entry) { return entry->collection() == keptModel_; });
    keptModel_ = collection;
  }
  models_.push_back(std::make_unique<ModelEntry>(collection, [this](std::string_view path) { return nodeIdForPath(path); }));
  if (!isController) {
    ModelEntry& added = *models_.back();
    const std::int32_t attach = added.findNode(kAttachNodeName);
    if (attach >= 0) {
      added.attachMeshNodesTo(attach);
    } else {
      KYX_LOG_AS(logger::Level::Warn, "ModelComponent", "Could not find node named '%s' in model %s", kAttachNodeName,
              collection->name().c_str());
    }
  }
  recomputeAvailableFlags();
  recomputeNodeTable();
}

bool ModelComponent::removeCollection(const std::shared_ptr<asset::ItemCollection>& collection) {
  const auto removed = std::erase_if(models_, [&](const auto& entry) { return entry->collection() == collection; });
  if (removed == 0) return false;
  recomputeAvailableFlags();
  recomputeNodeTable();
  return true;
}

std::shared_ptr<asset::ItemCollection> ModelComponent::collectionAt(std::uint32_t index) const {
  return index < models_.size() ? models_[index]->collection() : nullptr;
}

void ModelComponent::recomputeAvailableFlags() {
  // Starting from zero lets flags vanish with their model: flags 1 and 4 combine to 5, and fall
  // back to 1 when the second model goes.
  availableLodFlags_ = availableManifestationFlags_ = availableViewFlags_ = 0;
  for (const auto& entry : models_) {
    for (const auto& item : entry->collection()->getItemsOfType<asset::MeshItem>()) {
      const auto* mesh = dynamic_cast<const asset::GltfMeshItem*>(item.get());
      if (mesh == nullptr) continue;
      availableLodFlags_ |= mesh->lodFlags();
      availableManifestationFlags_ |= mesh->manifestationFlags();
      availableViewFlags_ |= mesh->viewFlags();
    }
  }
}

void ModelComponent::recomputeNodeTable() {
  // The set drops duplicates and sorts. Models with ids {7, 9} and {9, 12} give the rows 7, 9, 12,
  // and the second model's nodes map to rows 1 and 2.
  std::set<std::int32_t> ids;
  for (const auto& entry : models_) ids.insert(entry->nodeIds().begin(), entry->nodeIds().end());
  if (ids != nodeIdSet_) {
    nodeIdSet_ = std::move(ids);
    // Advances only when the set of ids differs, not on every load. After the largest 32-bit value
    // it goes back to 1, so it neither overflows nor becomes 0.
    poseGeneration_ = poseGeneration_ == 2147483647 ? 1 : poseGeneration_ + 1;
    const std::size_t count = nodeIdSet_.size();
    mergedParents_.assign(count, -1);
    mergedNames_.assign(count, std::string());
    mergedLocalTransforms_.resize(count);
    mergedObjectTransforms_.resize(count);
    mergedNodeIds_.assign(nodeIdSet_.begin(), nodeIdSet_.end());
  }
  // Filled whether or not the set changed: a model that brings only known nodes needs
  // its own positions in the table all the same.
  for (const auto& entry : models_) {
    const std::vector<std::int32_t>& nodeIds = entry->nodeIds();
    for (std::size_t j = 0; j < nodeIds.size(); ++j) {
      const auto found = std::lower_bound(mergedNodeIds_.begin(), mergedNodeIds_.end(), nodeIds[j]);
      entry->mergedIndices()[j] = static_cast<std::uint32_t>(found - mergedNodeIds_.begin());
    }
  }
}

void ModelComponent::refreshMergedNames() {
  for (const auto& entry : models_)
    for (std::uint32_t j = 0; j < entry->nodeCount(); ++j) mergedNames_[entry->mergedIndices()[j]] = entry->name(j);
}

void ModelComponent::getPose(kyxAvatar2Pose& pose, std::uint32_t* generation) {
  pose = {};
  if (generation != nullptr) *generation = static_cast<std::uint32_t>(poseGeneration_);
  if (models_.empty()) return;
  const kyxAvatar2Transform zero{};
  // Cleared on each call, since a node without a world transform this time would otherwise show
  // the one from an earlier call.
  std::fill(mergedObjectTransforms_.begin(), mergedObjectTransforms_.end(), zero);
  const auto* render = entity().getComponent<avatar::render::Component>();
  bool anyRenderTransforms = false;
  for (const auto& entry : models_) {
    const avatar::render::Component::NodeTransforms world =
        render != nullptr ? render->getNodeWorldTransforms(*entry) : avatar::render::Component::NodeTransforms{0, nullptr};
    anyRenderTransforms |= world.count != 0;
    const std::vector<std::uint32_t>& merged = entry->mergedIndices();
    for (std::uint32_t j = 0; j < entry->nodeCount(); ++j) {
      const std::int32_t parent = entry->validParent(j);
      // Parents are indices within the model and must be translated to rows: with merged rows {1,
      // 4, 2}, a node whose parent is 1 gets parent row 4.
      mergedParents_[merged[j]] = parent < 0 ? -1 : static_cast<std::int32_t>(merged[static_cast<std::uint32_t>(parent)]);
      mergedLocalTransforms_[merged[j]] = entry->localTransform(j);
      if (j < world.count) mergedObjectTransforms_[merged[j]] = world.transforms[j];
    }
  }
  pose.nodeCount = static_cast<std::uint32_t>(mergedNodeIds_.size());
  pose.localTransforms = mergedLocalTransforms_.data();
  // One model with world transforms is enough to hand out the array; rows that received none then
  // read as all zeros, scale included.
  pose.objectTransforms = anyRenderTransforms ? mergedObjectTransforms_.data() : nullptr;
  pose.parents = mergedParents_.data();
  pose.nodeIds = mergedNodeIds_.data();
}

void ModelComponent::updatePose(const kyxAvatar2Pose& pose) {
  for (const auto& entry : models_) entry->overwrite(pose.nodeCount, pose.localTransforms, pose.parents);
}

std::int32_t ModelComponent::nodeIdAt(std::int64_t index) const {
  return index >= 0 && static_cast<std::uint64_t>(index) < mergedNodeIds_.size()
             ? mergedNodeIds_[static_cast<std::size_t>(index)]
             : 0;
}

const std::string* ModelComponent::findNodeName(std::int32_t nodeId) {
  const auto found = std::lower_bound(mergedNodeIds_.begin(), mergedNodeIds_.end(), nodeId);
  if (found == mergedNodeIds_.end() || *found != nodeId) return nullptr;
  const std::string& name = mergedNames_[static_cast<std::size_t>(found - mergedNodeIds_.begin())];
  // An empty name marks a row not filled since the table was rebuilt. The refresh assigns into the
  // same strings, so the reference already taken shows the new name.
  if (name.empty()) refreshMergedNames();
  return &name;
}

const std::vector<std::string>& ModelComponent::mergedNames() {
  refreshMergedNames();
  return mergedNames_;
}

std::int32_t ModelComponent::nodeIdForPath(std::string_view path) {
  const EntityModuleFacets& facets = moduleFacets();
  const std::uint64_t key = facets.stringIds.getId(path);
  // A missing key is added with id 0, which stands for not assigned yet. Keys are never erased, so
  // a model that is removed and loaded again gets its former ids.
  std::int32_t& id = nodeIdByKey_[key];
  if (id == 0) id = static_cast<std::int32_t>(facets.ids.nextId());
  return id;
}

}  // namespace entities

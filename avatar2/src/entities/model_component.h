#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "entities/component.h"
#include "entities/model_entry.h"

namespace entities {

// The models loaded into the entity, their nodes merged into one table keyed by
// stable node ids, the entity's load filters and root, and the pose assembled for the
// host.
class ModelComponent : public Component {
 public:
  static constexpr const char* kAttachNodeName = "Hips_jnt";

  // The creation record's fields after the features.
  ModelComponent(avatar::Entity& entity, const kyxAvatar2EntityCreateInfo& info);

  void onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId request) override;
  // Removes every entry holding the collection; true when there was one.
  bool removeCollection(const std::shared_ptr<asset::ItemCollection>& collection);

  std::uint32_t modelCount() const { return static_cast<std::uint32_t>(models_.size()); }
  // Empty at or beyond the count.
  std::shared_ptr<asset::ItemCollection> collectionAt(std::uint32_t index) const;
  const ModelEntry& model(std::uint32_t index) const { return *models_[index]; }
  ModelEntry& model(std::uint32_t index) { return *models_[index]; }
  const std::shared_ptr<asset::ItemCollection>& keptModel() const { return keptModel_; }

  std::uint32_t availableLodFlags() const { return availableLodFlags_; }
  std::uint32_t availableManifestationFlags() const { return availableManifestationFlags_; }
  std::uint32_t availableViewFlags() const { return availableViewFlags_; }
  std::uint32_t lodFlags() const { return lodFlags_; }
  void setLodFlags(std::uint32_t flags) { lodFlags_ = flags; }
  std::uint32_t manifestationFlags() const { return manifestationFlags_; }
  void setManifestationFlags(std::uint32_t flags) { manifestationFlags_ = flags; }
  std::uint32_t viewFlags() const { return viewFlags_; }
  void setViewFlags(std::uint32_t flags) { viewFlags_ = flags; }
  std::uint32_t subMeshInclusionFlags() const { return subMeshInclusionFlags_; }
  void setSubMeshInclusionFlags(std::uint32_t flags) { subMeshInclusionFlags_ = flags; }
  std::uint32_t quality() const { return quality_; }
  void setQuality(std::uint32_t quality) { quality_ = quality; }
  const std::array<std::uint32_t, 8>& reserved() const { return reserved_; }

  const kyxAvatar2Transform& root() const { return root_; }
  void setRoot(const kyxAvatar2Transform& root) { root_ = root; }

  // Fills the record from the merged table; its arrays stay the component's and
  // hold until the next call or a change of models. Local transforms are handed out
  // as the models hold them, in the client's axes. With no models: zeros and nulls.
  void getPose(kyxAvatar2Pose& pose, std::uint32_t* generation);
  // Each model's first nodes take the record's local transforms and parents (either
  // may be null), stored as given.
  void updatePose(const kyxAvatar2Pose& pose);
  std::int32_t poseGeneration() const { return poseGeneration_; }
  // Notes the list of models a frame walks, for a walk over the entities to load ahead.
  template <class Notes>
  void noteModels(Notes& notes) const {
    notes.note(models_.data(), models_.size() * sizeof(models_[0]));
  }

  bool hasNodes() const { return !mergedNodeIds_.empty(); }
  // 0 outside the merged table.
  std::int32_t nodeIdAt(std::int64_t index) const;
  // Null when the id is not in the table.
  const std::string* findNodeName(std::int32_t nodeId);
  const std::vector<std::string>& mergedNames();
  // The same path keeps its node id for the component's lifetime, across models.
  std::int32_t nodeIdForPath(std::string_view path);

 private:
  void recomputeAvailableFlags();
  void recomputeNodeTable();
  void refreshMergedNames();

  // What a frame reads of the component comes first, within the lines a walk over the
  // entities loads ahead: the models, the root and the filters.
  std::vector<std::unique_ptr<ModelEntry>> models_;
  kyxAvatar2Transform root_{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  std::uint32_t lodFlags_;
  std::uint32_t manifestationFlags_;
  std::uint32_t viewFlags_;
  std::int32_t poseGeneration_ = 1;
  std::uint32_t availableLodFlags_ = 0;
  std::uint32_t availableManifestationFlags_ = 0;
  std::uint32_t availableViewFlags_ = 0;
  std::uint32_t subMeshInclusionFlags_;
  std::uint32_t quality_;
  std::array<std::uint32_t, 8> reserved_{};
  std::set<std::int32_t> nodeIdSet_;
  std::unordered_map<std::uint64_t, std::int32_t> nodeIdByKey_;
  std::shared_ptr<asset::ItemCollection> keptModel_;
  bool awaitingFirstModel_ = true;

  std::vector<std::int32_t> mergedParents_;
  std::vector<std::string> mergedNames_;
  std::vector<kyxAvatar2Transform> mergedLocalTransforms_;
  std::vector<kyxAvatar2Transform> mergedObjectTransforms_;
  std::vector<std::int32_t> mergedNodeIds_;
};

}  // namespace entities

/*
 * Carries an entity's animated joints into its models' node transforms and from there into skin
 * matrices. updateTransforms turns the joint pose into one character-space table, then refreshes
 * and places an instance pose for each model. updateSkinningState takes such a pose and recomputes
 * a primitive's matrices only while they are marked dirty. With skinning matrices switched off,
 * the node lists are still copied but nothing is placed.
 */
#include <algorithm>

#include "animation/Hierarchy.h"
#include "profiling/named_scope.h"
#include "sdk/asset_items/SkinItem.h"
#include "sdk/entity/AnimationOutputDataComponent.h"
#include "sdk/entity/Entity.h"
#include "sdk/entity/ModelComponent.h"
#include "sdk/entity/ModelEntry.h"
#include "sdk/render/RenderComponent.h"
#include "sdk/render/render_math.h"
#include "sdk/render/skin_matrices.h"
#include "sdk/render/transform_pass.h"

namespace avatar::render {
namespace {

// This frame's node lists of the model, before the nodes that follow joints are animated.
void copyNodeLists(const entity::ModelEntry& model, InstancePose& pose) {
  // std::copy checks no bounds, so both destination arrays must already have the model's node
  // count; on a mismatch the pose keeps its old contents.
  if (pose.localTransforms.size() != model.nodeCount() || pose.parents.size() != model.nodeCount()) return;
  std::copy(model.localTransforms().begin(), model.localTransforms().end(), pose.localTransforms.begin());
  for (std::uint32_t i = 0; i < model.nodeCount(); ++i) pose.parents[i] = model.parent(i);
}

}  // namespace

// The entity must have both a ModelComponent and an AnimationOutputDataComponent, because each
// lookup is dereferenced unchecked.
void Component::updateTransforms(const animation::Hierarchy* skeleton) {
  auto& models = *entity().getComponent<entity::ModelComponent>();
  const std::vector<math::Transform>& localPose = entity().getComponent<entity::AnimationOutputDataComponent>()->pose.jointTransforms;
  if (skinningMatrices_) {
    KYX_NAMED_SCOPE("avatar::render::Component::updateTransforms");
    // Without a skeleton the table is built from an empty parent list.
    const std::span<const std::int32_t> parents = skeleton != nullptr ? std::span<const std::int32_t>(skeleton->parents)
                                                                      : std::span<const std::int32_t>();
    // Built once ahead of the loop because every model's placement reads this same table.
    buildCharacterSpaceTable(parents, localPose, characterSpace_);
  }
  const glm::mat4 modelRoot = math::toMatrix(models.root());
  for (std::uint32_t m = 0; m < models.modelCount(); ++m) {
    const entity::ModelEntry& model = models.model(m);
    InstancePose& pose = instancePoseFor(model, skeleton);
    copyNodeLists(model, pose);
    if (skinningMatrices_) placeInstance(pose, modelRoot, characterSpace_, localPose, {pose.localTransforms, pose.parents});
  }
}

void Component::updateSkinningState(PrimitiveEntry& entry, const InstancePose& pose) {
  // Recorded before the early return, so the anchor is current even when the matrices are not
  // recomputed.
  entry.skinAnchor = pose.anchorNode;
  SkinMatrices* skin = skinMatricesFor(entry.skin.get(), pose.anchorNode);
  // Missing world transforms leave the dirty flag set, so a later call can still do the work.
  if (skin == nullptr || !skin->dirty || !pose.worldTransforms) return;
  KYX_NAMED_SCOPE("avatar::render::Component::updateSkinningState");
  computeSkinMatrices(*entry.skin, *pose.worldTransforms, pose.anchorNode, skin->matrices);
  skin->dirty = false;
}

}  // namespace avatar::render

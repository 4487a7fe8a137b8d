/*
 * Places the model instances for the frame and fills the skin matrices their primitives use.
 * updateTransforms builds one character-space joint table from the animated pose and hands it to
 * placeInstance for each model that has world transforms. updateSkinningState reads those world
 * transforms per primitive, so it has to run after updateTransforms in the same update.
 */
#include <span>

#include "animation/hierarchy.h"
#include "core/profiling/named_scope.h"
#include "assets/skin_item.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "entities/model_entry.h"
#include "entities/render/render.h"
#include "entities/render/render_component.h"
#include "entities/render/render_math.h"
#include "entities/render/skin_matrices.h"
#include "entities/render/transform_pass.h"

namespace avatar::render {
namespace {

// This frame's parents of the instance's nodes, which the render state hands out.
void copyParents(const entities::ModelEntry& model, InstancePose& pose) {
  // Written in place and not resized, because render states hold pose.parents.data(); a size
  // mismatch leaves the old parents.
  if (pose.parents.size() != model.nodeCount()) return;
  for (std::uint32_t i = 0; i < model.nodeCount(); ++i) pose.parents[i] = model.parent(i);
}

}  // namespace

void Component::updateTransforms(const animation::Hierarchy* skeleton) {
  auto& models = *entity().getComponent<entities::ModelComponent>();
  const std::vector<math::Transform>& localPose =
      entity().getComponent<entities::AnimationOutputDataComponent>()->pose.jointTransforms;
  models.noteModels(touched_);
  noteTouched(resolvedPoses_.data(), resolvedPoses_.size() * sizeof(ResolvedPose));
  if (skinningMatrices_) {
    KYX_NAMED_SCOPE("avatar::render::Component::updateTransforms");
    // Without a skeleton the empty span leaves the table with just its identity entry.
    const std::span<const std::int32_t> parents = skeleton != nullptr ? std::span<const std::int32_t>(skeleton->parents)
                                                                      : std::span<const std::int32_t>();
    buildCharacterSpaceTable(parents, localPose, render_.characterSpaceScratch());
    noteTouched(localPose.data(), localPose.size() * sizeof(math::Transform));
  }
  const glm::mat4 modelRoot = math::toMatrix(models.root());
  for (std::uint32_t m = 0; m < models.modelCount(); ++m) {
    entities::ModelEntry& model = models.model(m);
    InstancePose& pose = instancePoseFor(model, skeleton);
    model.noteFor(touched_);
    noteInstancePose(pose);
    // Has to precede placeInstance, which composes unmapped nodes onto the parents in
    // pose.parents.
    copyParents(model, pose);
    if (!skinningMatrices_ || !pose.worldTransforms) continue;
    placeInstance(pose, modelRoot, render_.characterSpaceScratch(), localPose, {model.localTransforms(), pose.parents});
    noteTouched(model.localTransforms().data(), model.localTransforms().size() * sizeof(kyxAvatar2Transform));
    noteTouched(pose.worldTransforms->data(), pose.worldTransforms->size() * sizeof(kyxAvatar2Transform));
  }
}

void Component::updateSkinningState(PrimitiveEntry& entry, const InstancePose& pose) {
  // The matrices depend on the anchor as well as the skin, so a changed anchor needs another
  // lookup; a null result is looked up again on the next call.
  if (entry.skinMatrices == nullptr || entry.skinAnchor != pose.anchorNode)
    entry.skinMatrices = skinMatricesFor(entry.skin.get(), pose.anchorNode);
  entry.skinAnchor = pose.anchorNode;
  SkinMatrices* skin = entry.skinMatrices;
  // Primitives that share a SkinMatrices find it stamped with this update and skip the work, so it
  // is computed once per update.
  if (skin == nullptr || skin->writtenIn == updates_ || !pose.worldTransforms) return;
  KYX_NAMED_SCOPE("avatar::render::Component::updateSkinningState");
  computeSkinMatrices(*entry.skin, *pose.worldTransforms, pose.anchorNode, skin->matrices);
  noteTouched(skin, sizeof(*skin));
  noteTouched(skin->matrices.data(), skin->matrices.size() * sizeof(glm::mat4));
  skin->writtenIn = updates_;
}

}  // namespace avatar::render

#include <algorithm>
#include <span>

#include <glm/matrix.hpp>

#include "animation/hierarchy.h"
#include "core/math/client_space.h"
#include "core/profiling/named_scope.h"
#include "assets/skin_item.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "entities/model_entry.h"
#include "entities/render/render_component.h"
#include "entities/render/render_math.h"
#include "entities/render/skin_matrices.h"
#include "entities/render/transform_pass.h"

namespace avatar::render {
namespace {

// The node transform read in the client's axes, in the runtime's.
void toRuntimeAxes(kyxAvatar2Transform& local, const glm::mat4& toClient, const glm::mat4& toRuntime) {
  local = math::toTransform(toRuntime * math::toMatrix(local) * toClient);
}

// This frame's node lists of the instance: the model's parents, and the local transforms
// of the nodes without a joint (the only ones the pass composes from the model) in the
// runtime's axes, in which the pass composes as the skeleton pose and the inverse bind
// matrices are; the model holds its node transforms in the client's.
void copyNodeLists(const entity::ModelEntry& model, InstancePose& pose, bool composed) {
  if (pose.localTransforms.size() != model.nodeCount() || pose.parents.size() != model.nodeCount()) return;
  for (std::uint32_t i = 0; i < model.nodeCount(); ++i) pose.parents[i] = model.parent(i);
  if (!composed) return;
  const bool convert = avatarSystem::clientSpace::isConversionNeeded();
  const glm::mat4 toClient = convert ? avatarSystem::clientSpace::getMatrix() : glm::mat4(1.0f);
  const glm::mat4 toRuntime = convert ? glm::inverse(toClient) : glm::mat4(1.0f);
  for (const std::int32_t n : pose.unmappedOrder) {
    if (static_cast<std::uint32_t>(n) >= model.nodeCount()) continue;
    kyxAvatar2Transform& local = pose.localTransforms[static_cast<std::size_t>(n)];
    local = model.localTransform(static_cast<std::uint32_t>(n));
    if (convert) toRuntimeAxes(local, toClient, toRuntime);
  }
}

// The model's nodes that follow joints take this frame's animated local transforms, in
// the client's axes like the rest of its node transforms.
void writeAnimatedJoints(const InstancePose& pose, std::span<const math::Transform> localPose, entity::ModelEntry& model) {
  for (const JointMapping& mapping : pose.jointMap) {
    const auto node = static_cast<std::uint32_t>(mapping.node);
    const auto joint = static_cast<std::size_t>(mapping.joint);
    if (mapping.node < 0 || mapping.joint < 0 || node >= model.nodeCount() || joint >= localPose.size()) continue;
    kyxAvatar2Transform local = math::toHostTransform(localPose[joint]);
    avatarSystem::clientSpace::convertTransformIfNeeded(local);
    model.setLocalTransform(node, local);
  }
}

}  // namespace

void Component::updateTransforms(const animation::Hierarchy* skeleton) {
  auto& models = *entity().getComponent<entity::ModelComponent>();
  const std::vector<math::Transform>& localPose = entity().getComponent<entity::AnimationOutputDataComponent>()->pose.jointTransforms;
  if (skinningMatrices_) {
    KYX_NAMED_SCOPE("avatar::render::Component::updateTransforms");
    const std::span<const std::int32_t> parents = skeleton != nullptr ? std::span<const std::int32_t>(skeleton->parents)
                                                                      : std::span<const std::int32_t>();
    buildCharacterSpaceTable(parents, localPose, render_.characterSpaceScratch());
  }
  const glm::mat4 modelRoot = math::toMatrix(models.root());
  for (std::uint32_t m = 0; m < models.modelCount(); ++m) {
    entity::ModelEntry& model = models.model(m);
    InstancePose& pose = instancePoseFor(model, skeleton);
    copyNodeLists(model, pose, skinningMatrices_ && pose.worldTransforms);
    if (!skinningMatrices_ || !pose.worldTransforms) continue;
    placeInstance(pose, modelRoot, render_.characterSpaceScratch(), localPose, {pose.localTransforms, pose.parents});
    writeAnimatedJoints(pose, localPose, model);
  }
}

void Component::updateSkinningState(PrimitiveEntry& entry, const InstancePose& pose) {
  entry.skinAnchor = pose.anchorNode;
  SkinMatrices* skin = skinMatricesFor(entry.skin.get(), pose.anchorNode);
  if (skin == nullptr || !skin->dirty || !pose.worldTransforms) return;
  KYX_NAMED_SCOPE("avatar::render::Component::updateSkinningState");
  computeSkinMatrices(*entry.skin, *pose.worldTransforms, pose.anchorNode, skin->matrices);
  skin->dirty = false;
}

}  // namespace avatar::render

/*
 * Lets a host add viseme and three-point IK layers to an entity's layer stack and steer the IK
 * targets. The create calls check their arguments, find the entity's mixer, build the layer and
 * attach it, which yields the handle returned to the host. IK joints come either from a search of
 * the hierarchy or from the host's record, and both pass the same validity check before a layer is
 * made. The weight call later turns such a handle back into its layer.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/layers/layer_stack.h"
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "core/profiling/source_log.h"
#include "animation/service/animation_export_checks.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/ik/composite3_point_ik_layer.h"
#include "animation/service/host_layer_handles.h"
#include "entities/entity.h"
#include "entities/entity_api.h"

using animation::api::attachToMixer;
using animation::api::kAnimationSource;
using animation::api::layerMixerOf;
using animation::api::require;
using animation_internal::Composite3PointIkLayer;

namespace {

std::vector<std::int32_t> listOf(const int32_t* joints, int32_t count) {
  // A null array or a count of zero or less means no joints, so a host can leave out optional
  // lists such as the twists.
  if (joints == nullptr || count <= 0) return {};
  // Copies the range, so the host's array is not needed after the call; a count of 3 takes
  // joints[0] to joints[2].
  return {joints, joints + count};
}

// The twist lists are copied too, so the result holds no pointers into the host's record.
animation::IkLimbIndices limbOf(const kyxAvatar2IkLimbParams& limb) {
  return {.upper = limb.upper,
          .lower = limb.lower,
          .end = limb.end,
          .lowerPart = limb.lowerPart,
          .endPart = limb.endPart,
          .upperTwists = listOf(limb.upperTwists, limb.upperTwistCount),
          .lowerTwists = listOf(limb.lowerTwists, limb.lowerTwistCount)};
}

// The host's record lists the left side first; ours the right.
animation::IkJointIndices jointsOf(const kyxAvatar2IkLayerParams& p) {
  // Naming the fields keeps left and right from being swapped between the two layouts. C++20
  // requires them in the order in which IkJointIndices declares them.
  return {.headTarget = p.headTarget, .leftHandTarget = p.leftHandTarget, .rightHandTarget = p.rightHandTarget,
          .root = p.root, .hips = p.hips, .chest = p.chest, .neck = p.neck, .head = p.head,
          .spine = listOf(p.spine, p.spineCount),
          .rightShoulder = p.rightShoulder, .rightArm = limbOf(p.rightArm), .rightLeg = limbOf(p.rightLeg),
          .leftShoulder = p.leftShoulder, .leftArm = limbOf(p.leftArm), .leftLeg = limbOf(p.leftLeg)};
}

// Adds a three-point IK layer on joints already checked against the mixer's hierarchy.
kyxAvatar2AnimationLayerHandle attachIkLayer(kyxAvatar2EntityId entity, int32_t order, animation::LayerStack& mixer,
                                             const animation::IkJointIndices& joints) {
  // The callers have made sure that the mixer has a hierarchy, which the layer is built on.
  auto layer =
      std::make_shared<Composite3PointIkLayer>(avatar::Entity::find(entity), order, mixer.hierarchy(), joints);
  return attachToMixer(mixer, layer);
}

}  // namespace

extern "C" {

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateVisemeLayer(kyxAvatar2EntityId entity,
                                                                     const kyxAvatar2VisemeLayerParams* params,
                                                                     int32_t visemeCount,
                                                                     const char* const* visemeNames,
                                                                     kyxAvatar2AnimationLayerHandle* outLayer) {
  constexpr const char* kName = "kyxAvatar2Animation_CreateVisemeLayer";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    const avatar::Entity* found = entities::api::findEntity(entity);
    if (found == nullptr) return kyxAvatar2Result_InvalidEntity;
    if (!params) return require(kName, "params");
    if (!outLayer) return require(kName, "layer");
    *outLayer = 0;
    // Names are required only with a positive count; a layer without clips can be made with null
    // names.
    if (visemeCount > 0 && !visemeNames) return require(kName, "visemeNames");
    animation::LayerStack* mixer = layerMixerOf(entity);
    if (mixer == nullptr) return kyxAvatar2Result_BadParameter;
    std::array<animation::NamedClipRef, animation::VisemeLayer::kVisemeCount> clips;
    const std::shared_ptr<animation::IAssetResolver> resolver = mixer->getAssetResolver();
    // The negative case is handled before the conversion, as -1 would turn into a huge size and be
    // cut to the full array length. Names beyond kVisemeCount are ignored.
    const std::size_t named = std::min<std::size_t>(visemeCount > 0 ? visemeCount : 0, clips.size());
    for (std::size_t i = 0; i < named; ++i) {
      // A null entry leaves its own slot without a name and does not shift the ones after it.
      if (visemeNames[i] == nullptr) continue;
      clips[i].name = visemeNames[i];
      // A clip that is not found only draws a warning: its name stays in the slot and the layer is
      // still created.
      if (!resolver || !resolver->findClip(visemeNames[i]))
        KYX_LOG_AS(logger::Level::Warn, kAnimationSource, "Viseme animation not found: '%s'", visemeNames[i]);
    }
    const animation::DefaultVisemeFilter::Settings filter{params->snapThreshold, params->attackRate,
                                                          params->releaseRate};
    auto layer = std::make_shared<animation::AvatarVisemeLayer>(
        found, params->order, clips, std::make_unique<animation::DefaultVisemeFilter>(filter));
    *outLayer = attachToMixer(*mixer, layer);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateIkLayer(kyxAvatar2EntityId entity, int32_t order,
                                                                 kyxAvatar2AnimationLayerHandle* outLayer) {
  constexpr const char* kName = "kyxAvatar2Animation_CreateIkLayer";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!outLayer) return require(kName, "layer");
    animation::LayerStack* mixer = layerMixerOf(entity);
    // This failure leaves outLayer untouched; from the next step on, a failure leaves it at 0.
    if (mixer == nullptr || !mixer->hierarchy()) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Cannot get mixer to create IK layer from parameters");
      return kyxAvatar2Result_BadParameter;
    }
    *outLayer = 0;
    animation::IkJointIndices joints;
    // The joints are looked up in the mixer's own hierarchy, so the host needs to know no indices.
    joints.resolve(*mixer->hierarchy());
    if (!joints.isValidFor(*mixer->hierarchy())) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Invalid config for animation");
      return kyxAvatar2Result_BadParameter;
    }
    *outLayer = attachIkLayer(entity, order, *mixer, joints);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_CreateIkLayerFromParams(kyxAvatar2EntityId entity, int32_t order,
                                                                           const kyxAvatar2IkLayerParams* params,
                                                                           kyxAvatar2AnimationLayerHandle* outLayer) {
  constexpr const char* kName = "kyxAvatar2Animation_CreateIkLayerFromParams";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (!params) return require(kName, "params");
    if (!outLayer) return require(kName, "layer");
    animation::LayerStack* mixer = layerMixerOf(entity);
    if (mixer == nullptr || !mixer->hierarchy()) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Cannot get mixer to create IK layer");
      return kyxAvatar2Result_BadParameter;
    }
    *outLayer = 0;
    const animation::IkJointIndices joints = jointsOf(*params);
    // The indices come straight from the host, so they are checked against this hierarchy before a
    // layer may use them.
    if (!joints.isValidFor(*mixer->hierarchy())) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Invalid config for IK Layer");
      return kyxAvatar2Result_BadParameter;
    }
    *outLayer = attachIkLayer(entity, order, *mixer, joints);
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Animation_IkLayerSetTargetWeight(kyxAvatar2AnimationLayerHandle layer,
                                                                          int32_t target, float weight,
                                                                          float blendSeconds) {
  constexpr const char* kName = "kyxAvatar2Animation_IkLayerSetTargetWeight";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // Targets run from 0 to kTargetCount - 1. This is tested before the handle, so a bad target is
    // reported even when the handle is 0.
    if (target < 0 || target >= Composite3PointIkLayer::kTargetCount) {
      KYX_LOG_AS(logger::Level::Error, kAnimationSource, "%d is not a valid target", target);
      return kyxAvatar2Result_BadParameter;
    }
    if (layer == 0) return require(kName, "layerHandle");
    // A handle of 0 is a bad argument, whereas a nonzero one that leads to no such layer gives
    // NotFound.
    Composite3PointIkLayer* found = animation::api::findHostLayer<Composite3PointIkLayer>(layer);
    if (found == nullptr) return kyxAvatar2Result_NotFound;
    found->setTargetWeight(target, weight, blendSeconds);
    return kyxAvatar2Result_Success;
  });
}

}  // extern "C"

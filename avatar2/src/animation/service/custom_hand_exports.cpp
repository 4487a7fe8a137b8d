/*
 * These exported C calls let the host set or clear custom hand data on one side of an entity:
 * wrist offset, skeleton and pose. Each runs inside avatarSystem::runEntry and goes through
 * withUpdate, which finds the entity and checks the side before the call's own lambda runs. The
 * set calls then check their pointer, fetch the UpdateComponent and pass the data on. Skeleton and
 * pose are first copied into local vectors, converted there when the client's axes differ, and
 * handed over as records that point into those vectors.
 */
#include <vector>

#include "core/entry_frame.h"
#include "core/math/client_space.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "core/profiling/source_log.h"
#include "animation/service/animation_export_checks.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"
#include "entities/entity_api.h"
#include "tracking/tracking_skeleton_records.h"

using animation::api::kAnimationSource;
using animation::api::require;

namespace {

// Only the two named sides pass; any other value of the host's integer ends the call with
// BadParameter.
bool isSide(int32_t side) { return side == kyxAvatar2Side_Left || side == kyxAvatar2Side_Right; }

// The entity's update component for a set call: InvalidEntity, BadParameter for a side
// that is none (with the export's own message) or Unsupported without animation.
template <class Work>
kyxAvatar2Result withUpdate(kyxAvatar2EntityId id, int32_t side, const char* sideMessage, const char* missingAnimation,
                            Work&& work) {
  // The order of the checks decides which error the host sees: an unknown entity with a wrong side
  // gives InvalidEntity and logs nothing.
  avatar::Entity* entity = entities::api::findEntity(id);
  if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
  if (!isSide(side)) {
    KYX_LOG_AS(logger::Level::Error, kAnimationSource, sideMessage, side);
    return kyxAvatar2Result_BadParameter;
  }
  // The component lookup is handed over as a callable instead of being done here, so each export
  // chooses when, or whether, it happens. The missing-animation warning is logged only when the
  // callable runs. It captures the local entity by reference and must not be kept after withUpdate
  // returns.
  return std::forward<Work>(work)(*entity, [&]() -> animation::UpdateComponent* {
    auto* update = entity->getComponent<animation::UpdateComponent>();
    if (update == nullptr) KYX_LOG_AS(logger::Level::Warn, kAnimationSource, "%s", missingAnimation);
    return update;
  });
}

// The wrist offset and the skeleton calls share this message, so a change to its wording shows up
// in both.
constexpr const char* kSkeletonAnimation = "Entity must have animation feature enabled to set custom hand skeleton";
constexpr const char* kPoseAnimation = "Entity must have animation feature enabled to set custom hand pose";

}  // namespace

extern "C" {

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_SetCustomWristOffset(kyxAvatar2EntityId entity, int32_t side,
                                                                const kyxAvatar2Transform* offset) {
  constexpr const char* kName = "kyxAvatar2_SetCustomWristOffset";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&] {
    return withUpdate(entity, side,
                      "Cannot set custom wrist offset, %d is not a valid side, it must be kyxAvatar2Side_Left or "
                      "kyxAvatar2Side_Right",
                      kSkeletonAnimation, [&](avatar::Entity&, auto updateOf) -> kyxAvatar2Result {
                        // The pointer is checked before updateOf is called, so a null offset on an
                        // entity without animation is reported as the argument error and the
                        // animation warning stays out of the log. The skeleton and pose calls keep
                        // the same order.
                        if (!offset) return require(kName, "offset");
                        animation::UpdateComponent* update = updateOf();
                        if (update == nullptr) return kyxAvatar2Result_Unsupported;
                        // The offset reaches the component exactly as the host passed it, with no
                        // local copy.
                        return update->setCustomWristOffset(side, *offset);
                      });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_SetCustomHandSkeleton(kyxAvatar2EntityId entity, int32_t side,
                                                                 const kyxAvatar2HandSkeleton* skeleton) {
  constexpr const char* kName = "kyxAvatar2_SetCustomHandSkeleton";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&] {
    return withUpdate(entity, side,
                      "Cannot set custom hand skeleton, %d is not a valid side, it must be kyxAvatar2Side_Left or "
                      "kyxAvatar2Side_Right",
                      kSkeletonAnimation, [&](avatar::Entity&, auto updateOf) -> kyxAvatar2Result {
                        if (!skeleton) return require(kName, "skeleton");
                        animation::UpdateComponent* update = updateOf();
                        if (update == nullptr) return kyxAvatar2Result_Unsupported;
                        // Copies the host's record into the runtime's, converted when the axes differ.
                        std::vector<kyxAvatar2TrackingJoint> joints(skeleton->jointCount);
                        // The joints are rebuilt field by field because the host's joint type is
                        // not the tracking one: the parent index is narrowed to 16 bits and the
                        // last pair of fields is zeroed.
                        for (std::size_t j = 0; j < joints.size(); ++j)
                          joints[j] = {skeleton->joints[j].jointType,
                                       static_cast<int16_t>(skeleton->joints[j].parent), {0, 0}};
                        // The host's array is const and the conversion below works in place, so it
                        // needs this copy. A count of zero gives an empty vector.
                        std::vector<kyxAvatar2Transform> rest(
                            skeleton->restTransforms, skeleton->restTransforms + skeleton->restTransformCount);
                        // The conversion receives the scale along with the rest transforms, so it
                        // is held in a local vector and written to the record only afterwards.
                        kyxAvatar2Vector3f scale{skeleton->scale[0], skeleton->scale[1], skeleton->scale[2]};
                        if (math::client_space::isConversionNeeded())
                          math::client_space::convertHandSkeleton(scale, rest.data(),
                                                                  static_cast<std::uint32_t>(rest.size()));
                        // Value-initialising the record keeps fields that are not assigned below
                        // from holding indeterminate values.
                        kyxAvatar2TrackingSkeleton record{};
                        record.jointCount = skeleton->jointCount;
                        // These must be read after the conversion step; filling the record earlier
                        // would store the values in the host's axes.
                        record.forwardDirection[0] = scale.x;
                        record.forwardDirection[1] = scale.y;
                        record.forwardDirection[2] = scale.z;
                        // The record only borrows the joint and transform vectors. Both are
                        // destroyed when this lambda returns, so the pointers are good for the
                        // duration of setCustomHandSkeleton and no longer.
                        record.joints = joints.data();
                        // Any nonzero space is folded to 1, so 2 is passed on as 1. The closing
                        // pair is fixed at 1.0, whereas a pose brings its own factors.
                        record.restPose = {static_cast<uint32_t>(rest.size()), skeleton->restTransformSpace != 0 ? 1 : 0,
                                           rest.data(), {1.0f, 1.0f}};
                        return update->setCustomHandSkeleton(side, record);
                      });
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_SetCustomHandPose(kyxAvatar2EntityId entity, int32_t side,
                                                             const kyxAvatar2HandPose* pose) {
  constexpr const char* kName = "kyxAvatar2_SetCustomHandPose";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&] {
    return withUpdate(entity, side,
                      "Cannot set custom hand pose, %d is not a valid side, it must be kyxAvatar2Side_Left or "
                      "kyxAvatar2Side_Right",
                      kPoseAnimation, [&](avatar::Entity&, auto updateOf) -> kyxAvatar2Result {
                        if (!pose) return require(kName, "pose");
                        animation::UpdateComponent* update = updateOf();
                        if (update == nullptr) return kyxAvatar2Result_Unsupported;
                        // As with the skeleton, the conversion needs a writable copy, because the
                        // host's pose is const.
                        std::vector<kyxAvatar2Transform> transforms(pose->jointTransforms,
                                                                    pose->jointTransforms + pose->jointCount);
                        if (math::client_space::isConversionNeeded())
                          math::client_space::convertHandPose(transforms.data(), pose->jointCount);
                        // The record is built after the conversion and points into the local
                        // vector, so it too is valid only during the call below. Unlike the
                        // skeleton's, the pose's space is passed through unchanged.
                        const kyxAvatar2TrackingPose record{pose->jointCount, pose->space, transforms.data(),
                                                            {pose->factors[0], pose->factors[1]}};
                        return update->setCustomHandPose(side, record);
                      });
  });
}

// Clearing is lenient: an entity without the component has nothing to clear and still gets
// Success. An unknown entity or a wrong side is refused as in the set calls.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_ClearCustomHandPose(kyxAvatar2EntityId entity, int32_t side) {
  return avatarSystem::runEntry("kyxAvatar2_ClearCustomHandPose", avatarSystem::Frame::Full, [&] {
    return withUpdate(entity, side,
                      "Cannot clear custom hand pose, %d is not a valid side, it must be kyxAvatar2Side_Left or "
                      "kyxAvatar2Side_Right",
                      "", [&](avatar::Entity& found, auto) -> kyxAvatar2Result {
                        // The component is looked up directly and not through the supplied
                        // callable, so no missing-animation warning is logged and the message
                        // argument goes unused.
                        if (auto* update = found.getComponent<animation::UpdateComponent>())
                          update->clearCustomHandPose(side);
                        return kyxAvatar2Result_Success;
                      });
  });
}

}  // extern "C"

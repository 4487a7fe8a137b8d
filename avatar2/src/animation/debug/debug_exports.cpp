/*
 * Exposes two debug-drawing controls through the C interface: one hands the host's line and pose
 * callbacks to the animation debug code, the other sets skeleton drawing flags on one entity's rig
 * resolver. The callbacks are cast to the internal signatures, not wrapped, so the layout checks
 * must hold for both sides to agree on the structs.
 */
#include <cstddef>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"
#include "rig/resolver/rig_resolver_component.h"
#include "animation/debug/debug_draw_list.h"
#include "entities/entity_api.h"

using animation::debug::DebugDrawCallbackInfo;
using animation::debug::DebugLineContext;
using animation::debug::DrawnJoint;

// The member called value in the public struct sits where the internal one has lineId, so the
// offset ties them, not the name.
static_assert(sizeof(kyxAvatar2DebugLineInfo) == sizeof(DebugLineContext) &&
              offsetof(kyxAvatar2DebugLineInfo, value) == offsetof(DebugLineContext, lineId));
static_assert(sizeof(kyxAvatar2Transform) == sizeof(DrawnJoint) &&
              offsetof(kyxAvatar2Transform, orientation) == offsetof(DrawnJoint, rotation) &&
              offsetof(kyxAvatar2Transform, scale) == offsetof(DrawnJoint, scale));
static_assert(sizeof(kyxAvatar2DebugDrawCallbackInfo) == sizeof(DebugDrawCallbackInfo) &&
              offsetof(kyxAvatar2DebugDrawCallbackInfo, drawLine) == offsetof(DebugDrawCallbackInfo, drawLine) &&
              offsetof(kyxAvatar2DebugDrawCallbackInfo, drawPose) == offsetof(DebugDrawCallbackInfo, drawPose));

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Debug_SetDebugDrawCallbackInfo(
    const kyxAvatar2DebugDrawCallbackInfo* info) {
  return avatarSystem::runEntry("kyxAvatar2Debug_SetDebugDrawCallbackInfo", avatarSystem::Frame::Full, [&] {
    // One stored record serves the entity-level list and the animation core's queue.
    if (info == nullptr) {
      // A null info is accepted: it is passed on as null instead of being read, and the call still
      // reports success.
      animation::debug::setDebugDrawCallbackInfo(nullptr);
    } else {
      // The context pointer goes through unchanged, and a callback left null stays null after the
      // cast.
      const DebugDrawCallbackInfo copy{info->context, reinterpret_cast<animation::debug::LineCallback>(info->drawLine),
                                       reinterpret_cast<animation::debug::PoseCallback>(info->drawPose)};
      animation::debug::setDebugDrawCallbackInfo(&copy);
    }
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Debug_SetStandardSkeletonDrawingFlags(kyxAvatar2EntityId entity,
                                                                                           uint32_t flags) {
  return entities::api::withEntity("kyxAvatar2Debug_SetStandardSkeletonDrawingFlags", entity,
                                   [&](avatar::Entity& found) {
                                     auto* resolver = found.getComponent<runtime_rig::resolver::RigResolverComponent>();
                                     // An entity without a rig resolver answers NotFound;
                                     // otherwise the flags are forwarded unfiltered.
                                     if (resolver == nullptr) return kyxAvatar2Result_NotFound;
                                     resolver->setStandardSkeletonDrawingFlags(flags);
                                     return kyxAvatar2Result_Success;
                                   });
}

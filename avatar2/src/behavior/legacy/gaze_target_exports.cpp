/*
 * C entry points that hand gaze target records to the behaviour facet and read back an entity's
 * gaze point. The three target calls differ only in record type and member function: withTargets
 * checks the array, fetches the facet from the context and maps its answer to a public result. The
 * gaze query takes another path, through the entity to its legacy component, and changes the point
 * to client space before writing it out.
 */
#include <span>

#include "core/entry_frame.h"
#include "core/math/client_space.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "core/profiling/source_log.h"
#include "loading/asset_api/result_mapping.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "behavior/legacy/behavior.h"
#include "entities/entity_api.h"

namespace {

using avatar::behavior::legacy::GazeTargetResult;
using avatar::behavior::legacy::IBehavior;

// The facet's answer for count records at items: count 0, or positive with a pointer.
template <typename Item, typename Operation>
kyxAvatar2Result withTargets(const char* exportName, const Item* items, std::int32_t count, Operation operation) {
  return avatarSystem::runEntry(exportName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // A null array is fine with a count of 0, and the facet is then called with an empty span. The
    // negative check has to come before the cast below, which would turn -1 into a huge size.
    if (count < 0 || (count > 0 && items == nullptr)) return kyxAvatar2Result_BadParameter;
    IBehavior& behavior = avatarSystem::getContext()->getFacet<IBehavior>();
    const std::span<const Item> span(items, static_cast<std::size_t>(count));
    return behavior::legacy::toKyxAvatar2Result((behavior.*operation)(span));
  });
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_CreateGazeTargets(const kyxAvatar2GazeTarget* targets,
                                                                               int32_t count) {
  return withTargets("kyxAvatar2Behavior_CreateGazeTargets", targets, count, &IBehavior::createGazeTargets);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_DestroyGazeTargets(const int32_t* ids, int32_t count) {
  return withTargets("kyxAvatar2Behavior_DestroyGazeTargets", ids, count, &IBehavior::destroyGazeTargets);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_UpdateGazeTargetPositions(
    const kyxAvatar2GazeTarget* targets, int32_t count) {
  return withTargets("kyxAvatar2Behavior_UpdateGazeTargetPositions", targets, count,
                     &IBehavior::updateGazeTargetPositions);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Behavior_GetGazePos(kyxAvatar2EntityId entityId, float* outPos) {
  static constexpr const char* kName = "kyxAvatar2Behavior_GetGazePos";
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    if (outPos == nullptr) return avatarSystem::badParameter(kName, "outPos");
    const auto* component = entity.getComponent<avatar::behavior::legacy::Component>();
    if (component == nullptr) {
      KYX_LOG_AS(logger::Level::Error, "Behavior", "Entity has no behavior component.");
      return kyxAvatar2Result_NotFound;
    }
    // Reads the point the gaze model has stored; no gaze step runs here.
    const glm::vec3 gaze = component->gazePosition();
    kyxAvatar2Vector3f position{gaze.x, gaze.y, gaze.z};
    math::client_space::convertPosition(position);
    // Copied after the conversion, which works in place; outPos needs room for three floats and
    // stays untouched on the failures above.
    outPos[0] = position.x;
    outPos[1] = position.y;
    outPos[2] = position.z;
    return kyxAvatar2Result_Success;
  });
}

/*
 * Lets the host set the controller's budget and an entity's importance and cost. Both calls only
 * store values; which entities are active is decided at the controller's next update.
 */
#include "core/entry_frame.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Importance.h"
#include "entities/entity_api.h"
#include "entities/lod/importance_controller.h"

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Importance_SetBudget(uint32_t maxCount, uint32_t maxCost) {
  return avatarSystem::runEntry("kyxAvatar2Importance_SetBudget", avatarSystem::Frame::Full, [&] {
    // A 0 lifts the limit it is given for. The count that setBudget answers is dropped, so the
    // host sees only Success.
    avatarSystem::getContext()->getFacet<avatar::lod::IImportanceController>().setBudget(maxCount, maxCost);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Importance_SetImportanceAndCost(kyxAvatar2EntityId entityId,
                                                                                     float importance, int32_t cost) {
  return entities::api::withEntity("kyxAvatar2Importance_SetImportanceAndCost", entityId,
                                   [&](avatar::Entity& entity) -> kyxAvatar2Result {
                                     auto* component = entity.getComponent<avatar::lod::Component>();
                                     // An entity the controller was never told about keeps nothing.
                                     if (component == nullptr) return kyxAvatar2Result_NotFound;
                                     // The waiting time is left alone, so an entity whose
                                     // importance changes keeps the rank it has gained by waiting.
                                     component->importance = importance;
                                     component->cost = static_cast<std::uint32_t>(cost);
                                     return kyxAvatar2Result_Success;
                                   });
}

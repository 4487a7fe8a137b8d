/*
 * Lets the host steer an entity's limb IK: one export hands over a target for a limb, the other
 * installs a callback on the constraint solver layer. Both run through withEntity, so an unknown
 * id is answered before a component is looked at. When the component or layer that would take the
 * input is missing, the call logs it and answers an error code.
 */
#include <optional>

#include "logger/logger.h"
#include "animation/service/end_effector_component.h"
#include "animation/layers/skeletal_constraint_solver_layer.h"
#include "animation/service/update_component.h"
#include "entities/entity_api.h"
#include "entities/render/render_math.h"

using animation::EndEffectorComponent;
using entities::api::withEntity;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetEndEffectorTargetTransform(
    kyxAvatar2EntityId id, int32_t limb, const kyxAvatar2Transform* target) {
  return withEntity("kyxAvatar2Entity_SetEndEffectorTargetTransform", id,
                    [&](avatar::Entity& entity) -> kyxAvatar2Result {
                      auto* endEffectors = entity.getComponent<EndEffectorComponent>();
                      if (endEffectors == nullptr) {
                        KYX_ENTITY_LOG(logger::Level::Error,
                                       "Failed to set end-effector target transform as the end effector component "
                                       "has not been initialized.");
                        return kyxAvatar2Result_NotInitialized;
                      }
                      // A null target is passed on as an empty optional rather than refused.
                      // Otherwise the pose is converted into a value of its own, so the host's
                      // struct is read only here.
                      const std::optional<math::Transform> stored =
                          target != nullptr ? std::optional(math::fromHostTransform(*target)) : std::nullopt;
                      // The limb number goes in unchecked. False is reported with the same code as
                      // a missing component, so only the log tells the two apart.
                      if (!endEffectors->setTargetTransform(limb, stored)) {
                        KYX_ENTITY_LOG(logger::Level::Error,
                                       "Failed to set end-effector target transform as no limb IK config for the "
                                       "specified limb exists.");
                        return kyxAvatar2Result_NotInitialized;
                      }
                      return kyxAvatar2Result_Success;
                    });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback(
    kyxAvatar2EntityId id, kyxAvatar2PreIkEndEffectorTransformCallback callback, bool enabled) {
  return withEntity("kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback", id,
                    [&](avatar::Entity& entity) -> kyxAvatar2Result {
                      // No animation component answers Unsupported, while a component without its
                      // solver layer answers NotInitialized below, so the host can tell the cases
                      // apart.
                      if (entity.getComponent<animation::UpdateComponent>() == nullptr) {
                        KYX_ENTITY_LOG(logger::Level::Error, "Failed to retrieve animationComponent for entity (%d)",
                                       entity.id());
                        return kyxAvatar2Result_Unsupported;
                      }
                      const auto& layer = entity.getComponent<animation::UpdateComponent>()->constraintSolverLayer();
                      if (!layer) {
                        KYX_ENTITY_LOG(logger::Level::Error,
                                       "Failed to set end-effector target transform as the constraint solver layer "
                                       "has not been initialized.");
                        return kyxAvatar2Result_NotInitialized;
                      }
                      // Callback and flag go over together, and a null callback isn't refused
                      // here.
                      layer->setPreIkCallback(callback, enabled);
                      return kyxAvatar2Result_Success;
                    });
}

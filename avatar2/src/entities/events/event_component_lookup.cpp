#include "entities/events/event_component_lookup.h"

#include "logger/logger.h"
#include "entities/entity_api.h"

namespace events {

std::expected<entities::events::EventComponent*, kyxAvatar2Result> eventComponentOf(const avatar::Entity& entity) {
  auto* component = entity.getComponent<entities::events::EventComponent>();
  if (component == nullptr) {
    KYX_ENTITY_LOG(logger::Level::Error, "The entity doesn't support receiving events");
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_Unsupported);
  }
  return component;
}

kyxAvatar2Result sendResult(bool handled) { return handled ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound; }

}  // namespace events

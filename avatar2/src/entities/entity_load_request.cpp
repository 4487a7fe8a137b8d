#include "entities/entity_load_request.h"

#include "loading/load_requests.h"
#include "entities/entity.h"

namespace entity::loading {

asset_loader::LoadInfo startEntityLoad(const avatar::Entity& entity, const kyxAvatar2EntityLoadSettings& settings,
                                       asset::load_request::LoadRequestState state,
                                       asset::load_request::LoadRequestType type,
                                       asset::load_request::LoadRequestSource source) {
  asset_loader::LoadInfo info(entity.id());
  info.loadSettings = settings;
  info.requestId = asset::load_request::startRequest(entity.id(), state, type, std::move(source),
                                                     entity.creationContext());
  return info;
}

}  // namespace entity::loading

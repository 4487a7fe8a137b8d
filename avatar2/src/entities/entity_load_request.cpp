/*
 * Registers a load request for an entity and packs the request id, the settings and the entity id
 * into the LoadInfo that the loaders take.
 */
#include "entities/entity_load_request.h"

#include "loading/load_requests.h"
#include "entities/entity.h"

namespace entities {

loading::LoadInfo startEntityLoad(const avatar::Entity& entity, const kyxAvatar2EntityLoadSettings& settings,
                                  loading::load_request::LoadRequestState state,
                                  loading::load_request::LoadRequestType type,
                                  loading::load_request::LoadRequestSource source) {
  loading::LoadInfo info(entity.id());
  info.loadSettings = settings;
  // The source is moved into the request, so it is spent after this call.
  info.requestId =
      loading::load_request::startRequest(entity.id(), state, type, std::move(source), entity.creationContext());
  return info;
}

}  // namespace entities

#pragma once

#include <string>

#include "loading/load_info.h"
#include "loading/load_request_types.h"

namespace avatar {
class Entity;
}

namespace entities {

// The load info of an entity load: the entity, a copy of the caller's settings and the
// id of the load request started for it (announced with the entity's creation context).
loading::LoadInfo startEntityLoad(const avatar::Entity& entity, const kyxAvatar2EntityLoadSettings& settings,
                                  loading::load_request::LoadRequestState state,
                                  loading::load_request::LoadRequestType type,
                                  loading::load_request::LoadRequestSource source);

}  // namespace entities

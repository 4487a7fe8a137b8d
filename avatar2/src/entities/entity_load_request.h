#pragma once

#include <string>

#include "loading/load_info.h"
#include "loading/load_request_types.h"

namespace avatar {
class Entity;
}

namespace entity::loading {

// The load info of an entity load: the entity, a copy of the caller's settings and the
// id of the load request started for it (announced with the entity's creation context).
asset_loader::LoadInfo startEntityLoad(const avatar::Entity& entity, const kyxAvatar2EntityLoadSettings& settings,
                                       asset::load_request::LoadRequestState state,
                                       asset::load_request::LoadRequestType type,
                                       asset::load_request::LoadRequestSource source);

}  // namespace entity::loading

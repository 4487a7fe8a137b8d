#pragma once

#include <string>

#include "core/dyno/ids.h"

namespace loading {

// The payload of "OnLoadStarted" and "OnLoadFinished": the name a load was asked
// under and the URI it fetches.
struct AssetInfo {
  std::string name;
  std::string uri;
};

// The payload type of the loader's own events.
inline constexpr dyno::SystemTypeId kLoaderEventPayload{dyno::TypeID::None, dyno::SystemId::SdkCpp};

}  // namespace loading

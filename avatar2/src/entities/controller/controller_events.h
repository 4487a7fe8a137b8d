#pragma once

#include <cstdint>
#include <string>

#include "core/dyno/ids.h"

namespace avatar::controller::events {

// Payloads of the controller events; they are C++ values, told apart by type.
inline constexpr dyno::SystemTypeId kPayloadType{dyno::TypeID::None, dyno::SystemId::SdkCpp};

// "OnControllersLoaded"
struct ControllesLoadedInfo {
  std::int32_t entityId;
  std::string assetName;
  std::uint32_t controllerType;
};

// "OnShowControllers" and "OnHideControllers"
struct ControllerInfo {
  std::int32_t side;
  std::int32_t controllerType;
};

// "OnControllerTypeChange"
struct ControllerTypeChangedInfo {
  std::int32_t side;
  std::int32_t previousType;
  std::int32_t newType;
};

}  // namespace avatar::controller::events

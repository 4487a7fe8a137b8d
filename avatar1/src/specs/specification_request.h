#pragma once

#include <cstdint>
#include <string>

namespace kyxavatar {

// What the host asks of an avatar specification; copied into the task that fetches it.
struct SpecificationRequest {
  std::uint64_t userId = 0;
  bool combineMeshes = false;
  std::uint32_t levelOfDetail = 5;
  std::int32_t lookAndFeelVersion = 0;          // 0 the "avatar" data, 1 "avatar_v2"
  std::int32_t fallbackLookAndFeelVersion = -1;  // 0 also asks for "avatar" beside "avatar_v2"
  bool use3DofArmModel = true;
  bool expressive = false;
  bool controllers = true;
  std::string specificationJson;  // a reply the host supplies
};

}  // namespace kyxavatar

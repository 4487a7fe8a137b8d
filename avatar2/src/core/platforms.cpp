#include "core/platforms.h"

#include <array>

namespace avatarSystem {

std::string_view platformName(std::int32_t platform) {
  static constexpr std::array<std::string_view, 6> kNames = {"invalid", "pc", "tarrow", "tarrow2",
                                                             "tarrowpro", "tarrow3"};
  if (platform < 0 || static_cast<std::size_t>(platform) >= kNames.size()) return "unrecognized";
  return kNames[static_cast<std::size_t>(platform)];
}

}  // namespace avatarSystem

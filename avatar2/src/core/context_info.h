#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace avatar::context {

// What the running system knows about itself and its host.
struct ContextInfo {
  std::string_view platformName;
  std::string clientInfo;
  std::string clientVersion;
  std::string runtimeVersion;
  std::int32_t platform = 0;
  bool httpPump = false;
};

}  // namespace avatar::context

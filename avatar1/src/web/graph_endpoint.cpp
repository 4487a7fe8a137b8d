#include "web/graph_endpoint.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "core/runtime_settings.h"
#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

struct EndpointSetting {
  std::mutex mutex;
  GraphEndpoint endpoint;
};

EndpointSetting& setting() {
  static platform::NoDestructor<EndpointSetting> instance;
  return *instance;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

void LoadGraphEndpointFromEnvironment() {
  GraphEndpoint endpoint{environment("KYX_AVATAR1_GRAPH_ENDPOINT"), environment("KYX_AVATAR1_TOKEN_PREFIX")};
  EndpointSetting& s = setting();
  std::lock_guard lock(s.mutex);
  s.endpoint = std::move(endpoint);
}

GraphEndpoint GetGraphEndpoint() {
  EndpointSetting& s = setting();
  std::lock_guard lock(s.mutex);
  return s.endpoint;
}

std::string GraphQueryPrefix(std::uint64_t objectId) {
  const GraphEndpoint endpoint = GetGraphEndpoint();
  // The app id goes in as the host gave it.
  return endpoint.baseAddress + "/" + std::to_string(objectId) + "?access_token=" + endpoint.tokenPrefix + "%3A" +
         GetAppId() + "&fields=";
}

}  // namespace kyxavatar

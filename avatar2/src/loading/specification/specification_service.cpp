/*
 * Copies the service's deployment settings out of the process environment into one value.
 */
#include "loading/specification/specification_service.h"

#include <cstdlib>

namespace asset::specification {

namespace {

std::string environment(const std::string& name) {
  // Copied at once, since a later change to the environment may invalidate the pointer. Unset and
  // empty variables read the same.
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

ServiceSettings serviceSettingsFromEnvironment() {
  ServiceSettings settings;
  // Slot 0 takes KYX_AVATAR2_GRAPH1_ENDPOINT and slot 4 the one of graph 5, matching the graph - 1
  // lookup of the tasks.
  for (std::size_t i = 0; i < settings.endpoints.size(); ++i)
    settings.endpoints[i] = environment("KYX_AVATAR2_GRAPH" + std::to_string(i + 1) + "_ENDPOINT");
  settings.graph4QueryId = environment("KYX_AVATAR2_GRAPH4_QUERY_ID");
  settings.graph5QueryId = environment("KYX_AVATAR2_GRAPH5_QUERY_ID");
  settings.names.graph4FetchKey = environment("KYX_AVATAR2_GRAPH4_FETCH_KEY");
  settings.names.graph5RootMember = environment("KYX_AVATAR2_GRAPH5_ROOT_MEMBER");
  return settings;
}

}  // namespace asset::specification

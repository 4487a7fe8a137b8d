#pragma once

#include <array>
#include <string>

#include "loading/specification/specification_response.h"

namespace asset::specification {

// Where the web service answers avatar specification requests. These are settings of the
// deployment with no built-in value: each is read from its environment variable when the
// module starts, and an unset one stays empty.
struct ServiceSettings {
  // Graphs 1 to 5: the host name of the graph service; for graphs 4 and 5 followed by the
  // service's query path.
  std::array<std::string, 5> endpoints;
  // The service's query identifiers of graphs 4 and 5.
  std::string graph4QueryId;
  std::string graph5QueryId;
  ServiceNames names;
};

// KYX_AVATAR2_GRAPH<n>_ENDPOINT (n 1 to 5), KYX_AVATAR2_GRAPH4_QUERY_ID,
// KYX_AVATAR2_GRAPH5_QUERY_ID, KYX_AVATAR2_GRAPH4_FETCH_KEY, KYX_AVATAR2_GRAPH5_ROOT_MEMBER.
ServiceSettings serviceSettingsFromEnvironment();

}  // namespace asset::specification

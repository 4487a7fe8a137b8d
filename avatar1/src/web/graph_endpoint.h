#pragma once

#include <string>

namespace kyxavatar {

// Where the web service's graph endpoint lies and the prefix of its app tokens:
// deployment settings without a built-in value, read from the environment
// ("KYX_AVATAR1_GRAPH_ENDPOINT", "KYX_AVATAR1_TOKEN_PREFIX") when the worker starts.
struct GraphEndpoint {
  std::string baseAddress;
  std::string tokenPrefix;
};

void LoadGraphEndpointFromEnvironment();
GraphEndpoint GetGraphEndpoint();

// base/<object id>?access_token=<prefix>%3A<app id>&fields=
std::string GraphQueryPrefix(std::uint64_t objectId);

}  // namespace kyxavatar

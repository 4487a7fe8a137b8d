#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace asset::specification {

// What a specification request's text is made of.
struct RequestInputs {
  std::uint32_t graph = 0;
  std::uint64_t userId = 0;
  std::string_view endpoint;
  std::string_view queryId;  // graphs 4 and 5
  std::string_view profile;
  std::string_view platformName;
  std::string_view sdkVersion;
  std::string_view clientVersion;
  std::string_view clientName;
};

// Percent encoding for use inside a URL.
using Escape = std::function<std::string(std::string_view)>;

// Graphs 4 and 5 are POSTed to their endpoint; graphs 1 to 3 are a GET of the user's
// avatar with the fields, profile and client named in the query.
bool usesPost(std::uint32_t graph);
std::string requestUri(const RequestInputs& inputs, const Escape& escape);
// Empty for graphs 1 to 3.
std::string requestBody(const RequestInputs& inputs, const Escape& escape);

}  // namespace asset::specification

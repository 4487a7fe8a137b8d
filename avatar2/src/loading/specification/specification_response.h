#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct json_t;

namespace asset::specification {

// What reading a specification response came to.
enum class ReadResult : std::int32_t { Success = 0, ParseFailed = 2, NoAvatar = 3 };

struct ReadOutcome {
  ReadResult code = ReadResult::ParseFailed;
  std::string message;
};

// The model locations a response names; each read appends at most one entry to each
// list. No read fills the animation set.
struct ResponseValues {
  std::vector<std::string> urls;
  std::vector<std::string> ids;
  std::vector<std::string> creationTimes;
  std::optional<std::string> animationSetUri;
  std::optional<std::string> animationSetName;
};

// The service's member names of the two POST graphs, deployment settings.
struct ServiceNames {
  std::string graph4FetchKey;
  std::string graph5RootMember;
};

// Parses the response text and reads it for the graph. Failures are logged with the
// reader's message, position and the text's length, never the text, which holds signed
// locations and user data.
ReadOutcome parseSpecification(std::string_view text, ResponseValues& values, std::uint32_t graph,
                               const ServiceNames& names);
ReadOutcome readSpecificationJson(const json_t* root, ResponseValues& values, std::uint32_t graph,
                                  const ServiceNames& names);

}  // namespace asset::specification

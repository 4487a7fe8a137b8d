#pragma once

#include <cstdint>

namespace kyxavatar {

// The web service's names for one level of detail (1, 3 or 5); any other level is
// treated as level 1.
struct LevelOfDetailKeys {
  const char* meshFileIdKey;
  const char* meshFileUriKey;
  const char* levelName;
};

const LevelOfDetailKeys& KeysForLevelOfDetail(std::int32_t levelOfDetail);
// The level's member name in answers, such as "level_of_detail_five"; an unsupported
// level logs a warning on every call.
const char* LevelOfDetailName(std::int32_t levelOfDetail);

}  // namespace kyxavatar

#include "web/level_of_detail.h"

#include "core/log_message.h"

namespace kyxavatar {
namespace {

constexpr LevelOfDetailKeys kLevelOne{"zstd_level_of_detail_one_file_id", "zstd_level_of_detail_one_file_uri",
                                      "level_of_detail_one"};
constexpr LevelOfDetailKeys kLevelThree{"zstd_level_of_detail_three_file_id", "zstd_level_of_detail_three_file_uri",
                                        "level_of_detail_three"};
constexpr LevelOfDetailKeys kLevelFive{"zstd_level_of_detail_five_file_id", "zstd_level_of_detail_five_file_uri",
                                       "level_of_detail_five"};

bool supported(std::int32_t levelOfDetail) { return levelOfDetail == 1 || levelOfDetail == 3 || levelOfDetail == 5; }

}  // namespace

const LevelOfDetailKeys& KeysForLevelOfDetail(std::int32_t levelOfDetail) {
  switch (levelOfDetail) {
    case 3:
      return kLevelThree;
    case 5:
      return kLevelFive;
    default:
      return kLevelOne;
  }
}

const char* LevelOfDetailName(std::int32_t levelOfDetail) {
  if (!supported(levelOfDetail)) LogMessage(kLogWarning, kUnitWebRequest, "LevelOfDetail not Supported");
  return KeysForLevelOfDetail(levelOfDetail).levelName;
}

}  // namespace kyxavatar

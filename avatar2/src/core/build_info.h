#pragma once

#include <string>
#include <string_view>

namespace buildInfo {

// What the build was stamped with; "<unknown>" where it was not.
struct Values {
  std::string_view revision;
  std::string_view diff;
  std::string_view version;
  std::string_view releaseDateTime;
  std::string_view releaseMachineName;
  std::string_view flavor;
};

// This library's values, fixed when it was built.
const Values& values();

// Whether revision, diff or release date time was stamped.
bool isSet(const Values& values);
bool isSet();

// "Build Information:\n" and one line per value, or a line saying it is not set.
std::string text(const Values& values);
std::string text();

}  // namespace buildInfo

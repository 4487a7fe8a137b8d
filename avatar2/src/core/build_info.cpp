#include "core/build_info.h"

namespace buildInfo {
namespace {

constexpr std::string_view kUnknown = "<unknown>";

}  // namespace

const Values& values() {
  static constexpr Values stamped{AVATAR2_BUILD_REVISION, AVATAR2_BUILD_DIFF, "24.0.0.232.243",
                                  AVATAR2_BUILD_DATE_TIME, AVATAR2_BUILD_MACHINE, kUnknown};
  return stamped;
}

bool isSet(const Values& values) {
  return values.revision != kUnknown || values.diff != kUnknown || values.releaseDateTime != kUnknown;
}

bool isSet() { return isSet(values()); }

std::string text(const Values& values) {
  if (!isSet(values)) return "Build info not set on this executable.\n";
  std::string text = "Build Information:\n";
  const auto line = [&](std::string_view label, std::string_view value) {
    text.append(label).append(value).append("\n");
  };
  line("Revision: ", values.revision);
  line("Diff: ", values.diff);
  line("Version: ", values.version);
  line("Release date time: ", values.releaseDateTime);
  line("Release machine name: ", values.releaseMachineName);
  line("Flavor: ", values.flavor);
  return text;
}

std::string text() { return text(values()); }

}  // namespace buildInfo

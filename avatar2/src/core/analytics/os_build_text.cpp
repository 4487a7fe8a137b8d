#include "core/analytics/os_build_text.h"

#include <sys/utsname.h>

namespace avatar::analytics {

std::string osBuildText() {
  utsname name{};
  if (uname(&name) != 0) return "Linux, unknown kernel";
  return std::string(name.sysname) + " " + name.release + ", " + name.version;
}

}  // namespace avatar::analytics

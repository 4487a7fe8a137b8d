#pragma once

#include <string>

namespace avatar::analytics {

// The operating system and kernel the process runs on, as analytics records name it.
std::string osBuildText();

}  // namespace avatar::analytics

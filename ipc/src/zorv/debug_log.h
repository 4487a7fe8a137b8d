#pragma once

#include <string_view>

namespace zorv {

void setDebugLogging(bool enabled);
// Writes the text to standard error while debug logging is on.
void debugText(std::string_view text);

}  // namespace zorv

#pragma once

#include <string_view>

namespace avatar {

// Whether a query parameter of this name carries a secret. Letter case is ignored, so
// that a service spelling a key differently does not get its secret logged.
bool isSensitiveQueryKey(std::string_view name);

}  // namespace avatar

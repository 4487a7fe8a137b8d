#pragma once

#include <string>
#include <string_view>

namespace avatar::http {

// The host a URI names: its scheme, its name in lower case and its port (the scheme's
// when none is given), as "scheme://name:port"; empty for a text that is no URL.
std::string hostKey(std::string_view uri);

}  // namespace avatar::http

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace url_host {

// The host a URL names, as "scheme://name:port": scheme and name in lower case, the
// port the scheme's own when none is written, so that two spellings of one host give
// one text. Nothing for a text that libcurl does not parse as a URL with a host.
std::optional<std::string> hostOf(std::string_view url);

}  // namespace url_host

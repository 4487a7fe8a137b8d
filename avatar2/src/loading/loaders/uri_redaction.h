#pragma once

#include <string>
#include <string_view>

namespace avatar {

// The form of an asset's URI or path that messages may show: HTTP(S) URIs keep their
// host, path and ordinary query values but lose passwords, the letters of user names
// and the values of sensitive query parameters; other locations keep only their root
// and last component, quoted. A text without a scheme comes back unchanged.
std::string redactUri(std::string_view uri);

}  // namespace avatar

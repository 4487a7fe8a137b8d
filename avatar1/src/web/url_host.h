#pragma once

#include <string>

namespace kyxavatar {

// The host a URL names, as one text: scheme, name in lower case and port (the scheme's
// own when none is written), so that two spellings of one host give the same text. A
// URL that does not parse is a host of its own: the text itself.
std::string UrlHost(const std::string& url);

}  // namespace kyxavatar

#pragma once

#include <string_view>

namespace kyxavatar {

// The runtime's built-in certificate bundle: PEM text, comment lines first, made at
// build time from the system's public root certificates.
std::string_view BuiltinCertificateBundle();

}  // namespace kyxavatar

/*
 * Delegates parsing to url_host and turns a missing result into an empty string.
 */
#include "loading/http/host_key.h"

#include "url_host/url_host.h"

namespace avatar::http {

std::string hostKey(std::string_view uri) { return url_host::hostOf(uri).value_or(std::string()); }

}  // namespace avatar::http

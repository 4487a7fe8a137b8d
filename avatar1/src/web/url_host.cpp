/*
 * Turns the shared parser's empty answer into the URL text itself.
 */
#include "web/url_host.h"

#include "url_host/url_host.h"

namespace kyxavatar {

std::string UrlHost(const std::string& url) { return url_host::hostOf(url).value_or(url); }

}  // namespace kyxavatar

#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace avatar::http {

// Where a redirect leads, as the engine follows it: the Location resolved against the
// leg that answered it (a relative one keeps that leg's scheme, name and port). A load
// that began over https follows only https targets, one that began over http both;
// other schemes are refused. A target on a host other than the first URI's carries no
// user name or password.
struct RedirectTarget {
  CURLcode result = CURLE_OK;  // CURLE_OK when followed
  std::string uri;
  std::string host;  // hostKey(uri)
};

RedirectTarget redirectTarget(std::string_view legUri, std::string_view location, bool beganSecure,
                              std::string_view firstHost);

// Whether the next leg of a request sent with POST after this response code goes as a
// GET without a body, as libcurl's own following has it: after 301, 302 and 303.
bool redirectDropsPost(std::int64_t responseCode);

}  // namespace avatar::http

/*
 * Resolves a redirect's Location with libcurl's URL API, refuses schemes the load may not follow,
 * and strips credentials when the host changes.
 */
#include "loading/http/redirect_target.h"

#include <memory>

#include "loading/http/host_key.h"

namespace avatar::http {

namespace {

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr) return {};
  std::string copy(text);
  curl_free(text);
  return copy;
}

}  // namespace

RedirectTarget redirectTarget(std::string_view legUri, std::string_view location, bool beganSecure,
                              std::string_view firstHost) {
  const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
  // Setting a URL on a handle that already holds one resolves it against the first, so the leg's
  // URI must go in before the Location.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(legUri).c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(location).c_str(),
                   CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return {CURLE_URL_MALFORMAT, {}, {}};
  const std::string scheme = part(url.get(), CURLUPART_SCHEME);
  // Unsupported schemes are let through the parser above so that they are refused here as a
  // protocol error, not as a malformed URL.
  if (scheme != "https" && (beganSecure || scheme != "http")) return {CURLE_UNSUPPORTED_PROTOCOL, {}, {}};
  RedirectTarget target;
  target.uri = part(url.get(), CURLUPART_URL);
  target.host = hostKey(target.uri);
  // Host keys include scheme and port, so going from http to https on the same name also drops the
  // credentials.
  if (target.host != firstHost &&
      (curl_url_set(url.get(), CURLUPART_USER, nullptr, 0) != CURLUE_OK ||
       curl_url_set(url.get(), CURLUPART_PASSWORD, nullptr, 0) != CURLUE_OK))
    return {CURLE_URL_MALFORMAT, {}, {}};
  // Read again because the earlier text may still hold the credentials just removed.
  target.uri = part(url.get(), CURLUPART_URL);
  if (target.uri.empty()) return {CURLE_URL_MALFORMAT, {}, {}};
  return target;
}

bool redirectDropsPost(std::int64_t responseCode) {
  return responseCode == 301 || responseCode == 302 || responseCode == 303;
}

}  // namespace avatar::http

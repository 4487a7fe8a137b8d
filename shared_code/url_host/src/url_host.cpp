/*
 * Reduces a URL to comparable text by letting libcurl parse it, then reading scheme, host and port
 * back.
 */
#include "url_host/url_host.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace url_host {
namespace {

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The part in lower case; false when the URL has none.
bool lowerCasePart(CURLU* url, CURLUPart which, unsigned flags, std::string& out) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, flags) != CURLUE_OK || part == nullptr) return false;
  // libcurl allocated the part, so it is copied before curl_free releases it.
  out = part;
  curl_free(part);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    // Changes only ASCII letters, whatever the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return true;
}

}  // namespace

std::optional<std::string> hostOf(std::string_view url) {
  const std::unique_ptr<CURLU, UrlCleanup> parsed(curl_url());
  std::string scheme, name, port;
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK ||
      !lowerCasePart(parsed.get(), CURLUPART_SCHEME, 0, scheme) ||
      !lowerCasePart(parsed.get(), CURLUPART_HOST, 0, name) ||
      !lowerCasePart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, port))
    return std::nullopt;
  return scheme + "://" + name + ":" + port;
}

}  // namespace url_host

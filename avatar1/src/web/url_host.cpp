#include "web/url_host.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace kyxavatar {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The part in lower case, or nothing when the URL has none.
bool lowerCasePart(CURLU* url, CURLUPart which, unsigned flags, std::string& out) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, flags) != CURLUE_OK) return false;
  out = part;
  curl_free(part);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return true;
}

}  // namespace

std::string UrlHost(const std::string& url) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  std::string scheme, name, port;
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      !lowerCasePart(parsed.get(), CURLUPART_SCHEME, 0, scheme) ||
      !lowerCasePart(parsed.get(), CURLUPART_HOST, 0, name) ||
      !lowerCasePart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, port))
    return url;
  return scheme + "://" + name + ":" + port;
}

}  // namespace kyxavatar

#include "web/redirect_target.h"

#include <curl/curl.h>

#include <memory>

#include "web/url_host.h"

namespace kyxavatar {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using Url = std::unique_ptr<CURLU, UrlDeleter>;

Url parsed(const std::string& text) {
  Url url(curl_url());
  if (url && curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) url.reset();
  return url;
}

std::optional<std::string> part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string copy(text);
  curl_free(text);
  return copy;
}

void setPart(CURLU* url, CURLUPart which, const std::optional<std::string>& value) {
  curl_url_set(url, which, value ? value->c_str() : nullptr, 0);
}

}  // namespace

std::optional<std::string> NextLegUrl(const std::string& firstUrl, const std::string& legUrl,
                                      const std::string& location) {
  const Url first = parsed(firstUrl), next = parsed(legUrl);
  // As libcurl resolves a location it follows: relative to the leg, spaces allowed.
  if (!first || !next ||
      curl_url_set(next.get(), CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) !=
          CURLUE_OK)
    return std::nullopt;
  const std::optional<std::string> firstScheme = part(first.get(), CURLUPART_SCHEME);
  const std::optional<std::string> nextScheme = part(next.get(), CURLUPART_SCHEME);
  if (nextScheme != "https" && (nextScheme != "http" || firstScheme != "http")) return std::nullopt;
  const std::optional<std::string> resolved = part(next.get(), CURLUPART_URL);
  if (!resolved) return std::nullopt;
  const bool firstHost = UrlHost(firstUrl) == UrlHost(*resolved);
  setPart(next.get(), CURLUPART_USER, firstHost ? part(first.get(), CURLUPART_USER) : std::nullopt);
  setPart(next.get(), CURLUPART_PASSWORD, firstHost ? part(first.get(), CURLUPART_PASSWORD) : std::nullopt);
  return part(next.get(), CURLUPART_URL);
}

}  // namespace kyxavatar

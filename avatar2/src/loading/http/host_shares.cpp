#include "loading/http/host_shares.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace avatar::http {

namespace {

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of the URL, lower-cased; empty when it has none.
std::string lowerCasePart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || text == nullptr) return {};
  std::string result(text);
  curl_free(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

}  // namespace

std::string hostKey(std::string_view uri) {
  const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(uri).c_str(), 0) != CURLUE_OK) return {};
  return lowerCasePart(url.get(), CURLUPART_SCHEME) + "://" + lowerCasePart(url.get(), CURLUPART_HOST) + ":" +
         lowerCasePart(url.get(), CURLUPART_PORT);
}

void HostShares::restart(std::uint64_t share) {
  held_.clear();
  share_ = share;
}

std::size_t HostShares::indexOf(const std::string& host) const {
  const auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& held) { return *held.host == host; });
  return static_cast<std::size_t>(found - held_.begin());
}

bool HostShares::full(const std::string& host) const {
  const std::size_t index = indexOf(host);
  return index < held_.size() && held_[index].transfers >= share_;
}

void HostShares::add(const std::string& host) {
  const std::size_t index = indexOf(host);
  if (index < held_.size())
    ++held_[index].transfers;
  else
    held_.push_back({&host, 1});
}

}  // namespace avatar::http

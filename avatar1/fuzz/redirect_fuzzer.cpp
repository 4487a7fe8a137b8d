// The locations of redirects as the transfer engine reads them: the header lines of an
// answer through the header callback (counted, a "Location:" line's value taken), and the
// next leg's address from a location (NextLegUrl). The first byte picks the load's first
// address and the leg that answered (plain or secure, with a user name and password or
// none); the rest is the location, and, split at line ends, the answer's header lines.
// A next leg is a web address, secure after a secure first address, and carries a user
// name or password only to the first address's host.
#include <curl/curl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "download_share/body_budget.h"
#include "web/http_request.h"
#include "web/redirect_target.h"
#include "web/url_host.h"

namespace {

struct NoRoom final : kyxavatar::BudgetRoom {
  bool makeRoom(const std::string&) override { return false; }
};

bool hasUserInfo(const std::string& url) {
  CURLU* parsed = curl_url();
  bool found = false;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* part = nullptr;
    for (CURLUPart which : {CURLUPART_USER, CURLUPART_PASSWORD})
      if (curl_url_get(parsed, which, &part, 0) == CURLUE_OK) {
        found = true;
        curl_free(part);
      }
  }
  curl_url_cleanup(parsed);
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr std::array<const char*, 4> kFirst = {"http://a.test/x/y.mesh", "https://a.test/x/y.mesh",
                                                 "http://u:p@a.test:8080/y", "https://u:p@A.TEST:443/y?q=1"};
  constexpr std::array<const char*, 4> kLeg = {"http://a.test/x/y.mesh", "https://b.test/z",
                                               "http://u:p@a.test:8080/y", "https://c.test:8443/a/b/c"};
  const std::string first = kFirst[data[0] % 4], leg = kLeg[data[0] / 4 % 4];
  const std::string location(reinterpret_cast<const char*>(data) + 1, size - 1);

  static download_share::BodyBudget budget({1 << 20, 1 << 22});
  static NoRoom room;
  kyxavatar::kyxHttpRequestLocal request(first, nullptr, budget, room, 4096);
  for (std::size_t at = 0; at < location.size();) {
    const std::size_t end = std::min(location.find('\n', at), location.size() - 1) + 1;
    std::string line = location.substr(at, end - at);
    kyxavatar::kyxHttpRequestLocal::header(line.data(), 1, line.size(), &request);
    at = end;
  }

  const std::optional<std::string> next = kyxavatar::NextLegUrl(first, leg, location);
  if (!next) return 0;
  const bool secure = next->starts_with("https://");
  if (!secure && !next->starts_with("http://")) std::abort();
  if (first.starts_with("https:") && !secure) std::abort();
  if (kyxavatar::UrlHost(*next) != kyxavatar::UrlHost(first) && hasUserInfo(*next)) std::abort();
  return 0;
}

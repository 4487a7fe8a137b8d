#include "web/http_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "web/url_host.h"

namespace kyxavatar {
namespace {

// The value of a "Location:" line, without the blanks around it; none for other lines.
std::optional<std::string_view> locationValue(std::string_view line) {
  constexpr std::string_view kName = "location:";
  if (line.size() < kName.size()) return std::nullopt;
  for (std::size_t i = 0; i < kName.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[i])) != kName[i]) return std::nullopt;
  line.remove_prefix(kName.size());
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

kyxHttpRequestLocal::kyxHttpRequestLocal(std::string url, CURL* handle, download_share::BodyBudget& budget,
                                         BudgetRoom& room, std::size_t maxHeaderBytes)
    : url_(std::move(url)),
      legUrl_(url_),
      host_(UrlHost(url_)),
      handle_(handle),
      budget_(&budget),
      room_(&room),
      maxBodyBytes_(static_cast<std::size_t>(budget.limits().perTransfer)),
      maxHeaderBytes_(maxHeaderBytes) {
  budget_->open(grant_, host_);
}

void kyxHttpRequestLocal::followTo(std::string url) {
  legUrl_ = std::move(url);
  host_ = UrlHost(legUrl_);
  budget_->open(grant_, host_);
  redirect_.clear();
  restartLeg();
  ++redirects_;
}

// A refused transfer gives its bytes back at once, so that others that receive bytes in
// the same libcurl pass find them free.
bool kyxHttpRequestLocal::grant(std::size_t bytes) {
  using Verdict = download_share::BodyBudget::Verdict;
  for (;;) {
    switch (budget_->grow(grant_, bytes)) {
      case Verdict::Taken:
        return true;
      case Verdict::OverLimit:
        refusal_ = BodyRefusal::kTransferLimit;
        return false;
      case Verdict::MakeRoom:
        if (const auto holder = budget_->roomHolder(grant_); holder && room_->makeRoom(*holder)) continue;
        [[fallthrough]];
      case Verdict::OverShare:
        refusal_ = BodyRefusal::kSharedBudget;
        releaseBudget();
        return false;
    }
  }
}

std::size_t kyxHttpRequestLocal::write(char* data, std::size_t size, std::size_t count, void* request) {
  const std::size_t length = size * count;
  auto& self = *static_cast<kyxHttpRequestLocal*>(request);
  if (self.gaveWay_) return 0;
  auto& body = self.body_;
  // The bytes come decoded, so a small coded body that unpacks without end stops here too.
  const std::size_t needed = body.size() + length;
  if (!self.grant(needed)) return 0;
  // As bytes of the body's own type, so the append is one block copy, not a loop of conversions.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
  try {
    // Doubling, but a step past half the limit goes to the limit at once: no growth then
    // copies more than half of it, and none follows.
    if (body.capacity() < needed) {
      const std::size_t doubled = std::max(needed, 2 * body.capacity());
      body.reserve(doubled > self.maxBodyBytes_ / 2 ? self.maxBodyBytes_ : doubled);
    }
    body.insert(body.end(), bytes, bytes + length);
  } catch (...) {
    return 0;  // a body that cannot grow fails its transfer
  }
  self.received_ += length;
  return length;
}

// No header line is kept. They are counted, trailers too, since libcurl buffers trailer
// lines without a bound of its own; and a redirect's leg ends at the blank line after its
// head, so that its body is never read.
std::size_t kyxHttpRequestLocal::header(char* data, std::size_t size, std::size_t count, void* request) {
  const std::size_t length = size * count;
  auto& self = *static_cast<kyxHttpRequestLocal*>(request);
  self.headerBytes_ += length;
  if (self.headerBytes_ > self.maxHeaderBytes_) {
    self.refusal_ = BodyRefusal::kHeaderLimit;
    return 0;
  }
  const std::string_view line(data, length);
  if (line != "\r\n" && line != "\n") {
    if (const auto location = locationValue(line); location && !self.location_) self.location_ = *location;
    return length;
  }
  // The end of a head: the final one's, or a 1xx answer's before it.
  long code = 0;
  curl_easy_getinfo(self.handle_, CURLINFO_RESPONSE_CODE, &code);
  std::optional<std::string> location = std::move(self.location_);
  self.location_.reset();
  if (code < 300 || code > 399 || !location) return length;
  self.redirect_ = std::move(*location);
  return 0;
}

int kyxHttpRequestLocal::progressed(void* request, long long total, long long received, long long, long long) {
  auto& self = *static_cast<kyxHttpRequestLocal*>(request);
  if (total <= 0) {
    self.progress_ = -1.0f;
    return 0;
  }
  // A declared size is the server's word only: it is reserved when the budget grants it
  // (the transfer's own limit already refused a larger one), and otherwise the body grows
  // as bytes come.
  const auto wanted = static_cast<std::size_t>(total);
  if (self.body_.capacity() < wanted && !self.gaveWay_ &&
      self.budget_->grow(self.grant_, wanted) == download_share::BodyBudget::Verdict::Taken) {
    try {
      self.body_.reserve(wanted);
    } catch (...) {
    }
  }
  self.progress_ = static_cast<float>(received) / static_cast<float>(total);
  return 0;
}

std::string UrlWithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace kyxavatar

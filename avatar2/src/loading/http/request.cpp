#include "loading/http/request.h"

#include <algorithm>
#include <new>
#include <strings.h>
#include <utility>

#include "logger/logger.h"
#include "loading/http/host_key.h"

namespace avatar::http {

namespace {

constexpr std::string_view kTraceHeader = "x-qvx-trace-id";
constexpr std::string_view kContentTypeHeader = "content-type";
constexpr std::string_view kLocationHeader = "location";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace

HeaderField splitHeaderLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  const std::string_view value = trimmed(line.substr(colon + 1));
  if (value.empty()) return {};
  return {line.substr(0, colon), value};
}

Request::Request(std::string uri, std::string accessToken, std::string body, const TransferOptions& options,
                 CurlHandle handle, BodyBudget& budget, BodyRoom& room)
    : uri_(std::move(uri)),
      accessToken_(std::move(accessToken)),
      postBody_(std::move(body)),
      options_(options),
      firstHost_(hostKey(uri_)),
      budget_(&budget),
      room_(&room),
      legUri_(uri_),
      legHost_(firstHost_),
      legMethod_(options.method),
      handle_(std::move(handle)) {}

// A request whose leg is still in libcurl is cancelled by the engine before the budget
// goes, so that no grant is left open here.
Request::~Request() { curl_slist_free_all(headerList_); }

std::vector<std::uint8_t> Request::takeBody() { return std::exchange(body_, {}); }

std::vector<std::uint8_t> Request::takeHeaders() { return std::exchange(headers_, {}); }

void Request::dropBody() {
  budget_->giveBack(grant_);
  body_ = {};
}

void Request::leaveLeg() { budget_->close(grant_); }

void Request::cancel() {
  state_ = Status::Cancelled;
  dropBody();
  leaveLeg();
}

void Request::succeed() {
  state_ = Status::Succeeded;
  leaveLeg();
}

void Request::fail() {
  state_ = Status::Failed;
  dropBody();
  leaveLeg();
}

void Request::setHeaderList(curl_slist* list) {
  curl_slist_free_all(headerList_);
  headerList_ = list;
}

void Request::pause() {
  if (state_ == Status::InProgress) setPaused(true);
}

void Request::resume() {
  if (state_ == Status::Paused) setPaused(false);
}

// A refusal is logged; the state changes either way.
void Request::setPaused(bool paused) {
  const CURLcode code = curl_easy_pause(handle_.get(), paused ? CURLPAUSE_ALL : CURLPAUSE_CONT);
  if (code != CURLE_OK) {
    KYX_LOG(logger::Level::Warn, "curl_easy_pause %s error. result: %d, error: %s, detail: %s",
            paused ? "pause" : "resume", code, curl_easy_strerror(code), errorBuffer_);
  }
  state_ = paused ? Status::Paused : Status::InProgress;
}

void Request::beginAttempt(std::uint64_t nowNs) {
  attemptStart_ = nowNs;
  legUri_ = uri_;
  legHost_ = firstHost_;
  legMethod_ = options_.method;
  redirects_ = 0;
  location_.clear();
  active_ = 0;
  attemptBodyBytes_ = 0;
  nextMark_ = options_.lowSpeedTimeSeconds * 500'000'000;
  markedBytes_[0] = markedBytes_[1] = 0;
  marks_ = 1;  // at the attempt's start, with nothing received
  tooSlow_ = false;
}

void Request::enterLeg(std::uint64_t nowNs, std::uint64_t order) {
  budget_->open(grant_, legHost_);
  lastTick_ = nowNs;
  legEntered_ = active_;
  legOrder_ = order;
  legBodyBytes_ = 0;
  legCode_ = 0;
  legLocation_.clear();
  location_.clear();
  givingWay_ = false;
  requeued_ = false;
}

void Request::followTo(std::string uri, std::string host, RequestMethod method) {
  legUri_ = std::move(uri);
  legHost_ = std::move(host);
  legMethod_ = method;
  ++redirects_;
}

void Request::giveWay() {
  givingWay_ = true;
  dropBody();
  leaveLeg();
}

void Request::scheduleRetry(std::uint64_t nextAttemptTimeNs) {
  dropBody();
  leaveLeg();
  bodyRefusal_ = BodyBudget::Verdict::Taken;
  nextAttemptTime_ = nextAttemptTimeNs;
  retryWaiting_ = true;
  // Waiting, it counts at the host where its next attempt begins.
  legHost_ = firstHost_;
}

void Request::startRetry() {
  ++retryCount_;
  retryWaiting_ = false;
}

void Request::tick(std::uint64_t nowNs) {
  if (state_ == Status::InProgress && nowNs > lastTick_) active_ += nowNs - lastTick_;
  lastTick_ = nowNs;
  const std::uint64_t window = options_.lowSpeedTimeSeconds;
  const std::uint64_t perWindow = window * options_.lowSpeedLimitBytesPerSecond;
  if (perWindow == 0) return;
  while (!tooSlow_ && active_ >= nextMark_) {
    if (marks_ >= 2 && attemptBodyBytes_ - markedBytes_[0] < perWindow) tooSlow_ = true;
    markedBytes_[0] = markedBytes_[1];
    markedBytes_[1] = attemptBodyBytes_;
    ++marks_;
    nextMark_ += window * 500'000'000;
  }
}

std::uint64_t Request::bytesSoFar() const {
  curl_off_t bytes = 0;
  if (!handle_ || curl_easy_getinfo(handle_.get(), CURLINFO_SIZE_DOWNLOAD_T, &bytes) != CURLE_OK) return 0;
  return static_cast<std::uint64_t>(std::max<curl_off_t>(bytes, 0));
}

std::uint64_t Request::averageSpeed() const {
  curl_off_t speed = 0;
  if (!handle_ || curl_easy_getinfo(handle_.get(), CURLINFO_SPEED_DOWNLOAD_T, &speed) != CURLE_OK) return 0;
  return static_cast<std::uint64_t>(std::max<curl_off_t>(speed, 0));
}

std::size_t Request::onBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto& request = *static_cast<Request*>(self);
  const std::size_t bytes = size * count;
  if (request.givingWay_) return 0;
  BodyBudget& budget = *request.budget_;
  // Room is made by other hosts' transfers giving way while this host is below its share.
  BodyBudget::Verdict verdict = budget.grow(request.grant_, request.body_.size() + bytes);
  while (verdict == BodyBudget::Verdict::MakeRoom) {
    const auto holder = budget.roomHolder(request.grant_);
    if (!holder || !request.room_->makeRoom(*holder)) {
      verdict = BodyBudget::Verdict::OverShare;
      break;
    }
    verdict = budget.grow(request.grant_, request.body_.size() + bytes);
  }
  // A refusal makes libcurl end the transfer with a write error; the bytes go back now,
  // for the transfers that receive more in the same pass.
  if (verdict != BodyBudget::Verdict::Taken) {
    request.bodyRefusal_ = verdict;
    request.dropBody();
    return 0;
  }
  // As bytes of the body's own type, so that the append is one block copy rather than a
  // loop converting each byte.
  const auto* first = reinterpret_cast<const std::uint8_t*>(data);
  try {
    request.body_.insert(request.body_.end(), first, first + bytes);
  } catch (...) {
    request.dropBody();
    return 0;
  }
  request.legBodyBytes_ += bytes;
  request.attemptBodyBytes_ += bytes;
  return bytes;
}

void Request::readStatusLine(std::string_view line) {
  legCode_ = 0;
  legLocation_.clear();
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return;
  for (std::size_t i = space + 1; i < line.size() && i < space + 4 && line[i] >= '0' && line[i] <= '9'; ++i)
    legCode_ = legCode_ * 10 + (line[i] - '0');
}

std::size_t Request::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& request = *static_cast<Request*>(self);
  const std::size_t bytes = size * count;
  if (request.givingWay_) return 0;
  // Trailers come through here too, after the body, past libcurl's own bound.
  if (bytes > kMaxHeaderBytes - std::min<std::size_t>(request.headers_.size(), kMaxHeaderBytes)) {
    request.headersRefused_ = true;
    return 0;
  }
  const std::string_view line(data, bytes);
  try {
    request.headers_.insert(request.headers_.end(), data, data + bytes);
    if (line.starts_with("HTTP/")) {
      request.readStatusLine(line);
      return bytes;
    }
    const HeaderField field = splitHeaderLine(line);
    if (equalsIgnoringCase(field.name, kTraceHeader))
      request.traceId_ = field.value;
    else if (equalsIgnoringCase(field.name, kContentTypeHeader))
      request.contentType_ = field.value;
    else if (equalsIgnoringCase(field.name, kLocationHeader))
      request.legLocation_ = field.value;
  } catch (...) {
    return 0;
  }
  // A redirect's leg ends with its headers: the engine follows it, and its body is never
  // read (the connection is closed rather than drained).
  if (trimmed(line).empty() && request.legCode_ >= 300 && request.legCode_ <= 399 &&
      !request.legLocation_.empty()) {
    request.location_ = request.legLocation_;
    return 0;
  }
  return bytes;
}

int Request::onProgress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
  auto& request = *static_cast<Request*>(self);
  // Never more than one body may hold: an announced size alone must not make the runtime
  // ask for gigabytes.
  const auto largest = static_cast<curl_off_t>(request.budget_->limits().perTransfer);
  if (downloadTotal > 0 && downloadTotal <= largest &&
      request.body_.capacity() < static_cast<std::size_t>(downloadTotal)) {
    try {
      request.body_.reserve(static_cast<std::size_t>(downloadTotal));
    } catch (...) {
      // Not reserved: the body grows as the bytes come.
    }
  }
  return 0;
}

}  // namespace avatar::http

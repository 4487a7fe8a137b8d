#include "loading/http/request.h"

#include <algorithm>
#include <new>
#include <strings.h>
#include <utility>

#include "logger/logger.h"

namespace avatar::http {

namespace {

constexpr std::string_view kTraceHeader = "x-qvx-trace-id";
constexpr std::string_view kContentTypeHeader = "content-type";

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

Request::Request(std::string uri, CurlHandle handle, BodyBudget& budget)
    : uri_(std::move(uri)), budget_(&budget), handle_(std::move(handle)) {}

Request::~Request() { curl_slist_free_all(headerList_); }

std::vector<std::uint8_t> Request::takeBody() { return std::exchange(body_, {}); }

std::vector<std::uint8_t> Request::takeHeaders() { return std::exchange(headers_, {}); }

void Request::releaseBody() {
  if (heldBytes_ == 0) return;  // a finished request may outlive the budget
  budget_->giveBack(heldBytes_);
  heldBytes_ = 0;
}

void Request::cancel() {
  state_ = Status::Cancelled;
  releaseBody();
  body_ = {};
}

void Request::succeed() {
  state_ = Status::Succeeded;
  releaseBody();
}

void Request::fail() {
  state_ = Status::Failed;
  releaseBody();
  body_ = {};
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

void Request::scheduleRetry(std::uint64_t nextAttemptTimeNs) {
  releaseBody();
  body_ = {};
  bodyRefusal_ = BodyBudget::Verdict::Taken;
  nextAttemptTime_ = nextAttemptTimeNs;
  retryWaiting_ = true;
}

void Request::startRetry() {
  ++retryCount_;
  retryWaiting_ = false;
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
  // As bytes of the body's own type, so that the append is one block copy rather than a
  // loop converting each byte.
  const auto* first = reinterpret_cast<const std::uint8_t*>(data);
  // A refusal makes libcurl end the transfer with a write error.
  const BodyBudget::Verdict verdict = request.budget_->take(request.body_.size(), bytes);
  if (verdict != BodyBudget::Verdict::Taken) {
    request.bodyRefusal_ = verdict;
    return 0;
  }
  request.heldBytes_ += bytes;
  try {
    request.body_.insert(request.body_.end(), first, first + bytes);
  } catch (...) {
    request.budget_->giveBack(bytes);
    request.heldBytes_ -= bytes;
    return 0;
  }
  return bytes;
}

std::size_t Request::onHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto& request = *static_cast<Request*>(self);
  const std::size_t bytes = size * count;
  try {
    request.headers_.insert(request.headers_.end(), data, data + bytes);
    const HeaderField field = splitHeaderLine({data, bytes});
    if (equalsIgnoringCase(field.name, kTraceHeader))
      request.traceId_ = field.value;
    else if (equalsIgnoringCase(field.name, kContentTypeHeader))
      request.contentType_ = field.value;
  } catch (...) {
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

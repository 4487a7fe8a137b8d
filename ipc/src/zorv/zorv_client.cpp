#include "zorv/zorv_client.h"

#include "calls/call_deserializer.h"
#include "zorv/debug_log.h"
#include "zorv/reply_string.h"

namespace zorv {
namespace {

constexpr char kServiceName[] = "ZORV_IPC";

}  // namespace

ZorvClient::ZorvClient(const IPC::Environment& environment)
    : client_(std::make_unique<IPC::Client>(this, environment)) {
  toZorv_.Bind(client_.get(), "toZorv", 0, nullptr);
  client_->Register(
      std::make_shared<IPC::CallDeserializer>("toClient", [this](std::string& text) { toClient(text); }));
}

ZorvClient::~ZorvClient() {
  // Its shutdown may still queue a last close event here, and waits for it.
  client_.reset();
  debugText("ZorvClient::~ZorvClient\n");
  if (!replies_.empty() || !closeEvents_.empty()) {
    debugText("ZorvClient::~ZorvClient " + std::to_string(replies_.size()) + " responses and " +
              std::to_string(closeEvents_.size()) + " close events remaining\n");
  }
}

bool ZorvClient::Connect(bool loose) {
  debugText("ZorvClient::Connect...\n");
  if (client_->IsConnected()) return true;
  if (client_->Connect({kServiceName, loose}) != 0) {
    debugText("ZorvClient::Connect failed!\n");
    return false;
  }
  debugText("ZorvClient::Connect ok\n");
  return true;
}

void ZorvClient::Disconnect() {
  debugText("ZorvClient::Disconnect\n");
  client_->Disconnect();
}

void ZorvClient::toClient(std::string& text) {
  debugText("ZorvClient::toClient \"" + text + "\"\n");
  std::lock_guard guard(repliesLock_);
  replies_.push_back(text);
}

void ZorvClient::OnClientClose(IPC::Client&) {
  debugText("ZorvClient::OnClientClose\n");
  std::lock_guard guard(closeEventsLock_);
  closeEvents_.push_back(0);
}

std::int32_t ZorvClient::GetReply(std::uint16_t** message, std::int32_t* event) {
  {
    std::unique_lock guard(closeEventsLock_);
    if (!closeEvents_.empty()) {
      std::int32_t code = closeEvents_.front();
      closeEvents_.pop_front();
      guard.unlock();
      if (event) *event = code;
      return 2;
    }
  }
  std::string text;
  {
    std::lock_guard guard(repliesLock_);
    if (replies_.empty()) return 0;
    text = std::move(replies_.front());
    replies_.pop_front();
  }
  std::u16string units = utf8ToUtf16(text);
  // The string's length counts the terminating zero, as the host expects.
  std::uint16_t* string = allocateReplyString(units.size() + 1);
  if (string) {
    std::copy(units.begin(), units.end(), string);
    string[units.size()] = 0;
  } else {
    debugText("ZorvClient::ZorvIpc_GetReply failed converting UTF8 response\n");
  }
  if (message) {
    *message = string;
  } else {
    freeReplyString(string);
  }
  return 1;
}

}  // namespace zorv

#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "calls/call_serializer.h"
#include "connection/client.h"

namespace zorv {

// The process's one client of the service: its connection, the "toZorv" call it
// makes and the texts ("toClient" calls) and close events it queues for the host.
class ZorvClient : public IPC::ClientListener {
 public:
  explicit ZorvClient(const IPC::Environment& environment = IPC::Environment());
  ~ZorvClient() override;

  bool Connect(bool loose);
  void Disconnect();
  bool IsConnected() const { return client_->IsConnected(); }
  std::uint32_t ServerProcessId() { return client_->ServerProcessId(); }
  // Sends the text and waits for the service's answer; the outcome is not reported.
  void toZorv(std::string& text) { toZorv_(text); }
  // The oldest close event (2) before the oldest text (1, the text through message,
  // null when it could not be made); 0 when nothing is queued.
  std::int32_t GetReply(std::uint16_t** message, std::int32_t* event);

  void OnClientClose(IPC::Client& client) override;

 private:
  void toClient(std::string& text);

  IPC::CallSerializer toZorv_;
  std::unique_ptr<IPC::Client> client_;
  std::mutex repliesLock_;
  std::deque<std::string> replies_;
  std::mutex closeEventsLock_;
  std::deque<std::int32_t> closeEvents_;
};

}  // namespace zorv

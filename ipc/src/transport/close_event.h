#pragma once

#include <atomic>
#include <memory>

#include "platform/event.h"

namespace IPC {

// Set once a connection starts closing; every blocking wait of this side goes
// through Wait, so setting it frees them all.
class CloseEvent {
 public:
  // Clears the flag and the event, making the event when there is none yet.
  bool Reset();
  void Set();
  bool isSet() const { return flag_.load(std::memory_order_acquire); }

  // Waits for handle, an automatic event, or for this event. True only when handle
  // was signalled (and its signal taken) while the flag stayed clear.
  bool Wait(platform::Event& handle);

  int nativeHandle() const { return event_ ? event_->nativeHandle() : -1; }

 private:
  std::atomic<bool> flag_{false};
  std::unique_ptr<platform::Event> event_;
};

}  // namespace IPC

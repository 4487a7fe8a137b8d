#include "transport/close_event.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <system_error>

namespace IPC {

bool CloseEvent::Reset() {
  flag_.exchange(false, std::memory_order_acq_rel);
  if (event_) {
    event_->reset();
    return true;
  }
  try {
    event_ = std::make_unique<platform::Event>(platform::Event::Reset::Manual);
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void CloseEvent::Set() {
  flag_.exchange(true, std::memory_order_acq_rel);
  if (event_) event_->set();
}

bool CloseEvent::Wait(platform::Event& handle) {
  using namespace std::chrono_literals;
  if (isSet() || !event_) return false;
  for (;;) {
    pollfd entries[2] = {{handle.nativeHandle(), POLLIN, 0}, {event_->nativeHandle(), POLLIN, 0}};
    int ready = poll(entries, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (isSet() || entries[1].revents != 0) return false;
    if (entries[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    // An automatic event whose signal another waiter took first keeps the wait going.
    if ((entries[0].revents & POLLIN) && handle.wait(0ms)) return !isSet();
  }
}

}  // namespace IPC

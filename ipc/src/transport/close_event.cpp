#include "transport/close_event.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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
    // Take the signal of the automatic event; one that another waiter took first
    // keeps the wait going.
    std::uint64_t count = 0;
    if ((entries[0].revents & POLLIN) && read(handle.nativeHandle(), &count, sizeof(count)) == sizeof(count)) {
      return !isSet();
    }
  }
}

}  // namespace IPC

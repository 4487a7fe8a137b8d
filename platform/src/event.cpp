#include "platform/event.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Waits until fd is readable; false on timeout.
bool pollReadable(int fd, std::optional<steady_clock::time_point> deadline) {
  for (;;) {
    int timeoutMs = -1;
    if (deadline) {
      auto left = std::chrono::ceil<milliseconds>(*deadline - steady_clock::now());
      timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    pollfd entry{fd, POLLIN, 0};
    int ready = poll(&entry, 1, timeoutMs);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");
  }
}

// Clears the counter; false when another waiter cleared it first.
bool drain(int fd) {
  std::uint64_t count = 0;
  return read(fd, &count, sizeof(count)) == sizeof(count);
}

}  // namespace

Event::Event(Reset reset, bool initiallySet)
    : fd_(eventfd(initiallySet ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK)), reset_(reset) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

Event::Event(Adopt adopted, Reset reset) : fd_(adopted.descriptor), reset_(reset) {
  // Waits drain the counter after poll: a read must never block.
  int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

Event::~Event() { ::close(fd_); }

void Event::set() {
  std::uint64_t one = 1;
  // Only a counter at its maximum refuses a write, and then the event is set anyway.
  [[maybe_unused]] auto written = write(fd_, &one, sizeof(one));
}

void Event::reset() { drain(fd_); }

bool Event::wait(std::optional<milliseconds> timeout) {
  std::optional<steady_clock::time_point> deadline;
  if (timeout) deadline = steady_clock::now() + *timeout;
  for (;;) {
    if (!pollReadable(fd_, deadline)) return false;
    if (reset_ == Reset::Manual || drain(fd_)) return true;
    // Another waiter took the signal between poll and read: keep waiting.
  }
}

}  // namespace platform

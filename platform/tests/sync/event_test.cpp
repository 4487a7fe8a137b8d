#include "platform/event.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::Event;

bool readable(const Event& event) {
  pollfd entry{event.nativeHandle(), POLLIN, 0};
  return poll(&entry, 1, 0) == 1;
}

TEST(Event, AutomaticResetReleasesOneWaitPerSignal) {
  Event event(Event::Reset::Automatic);
  EXPECT_FALSE(event.wait(0ms));
  event.set();
  event.set();  // signals do not add up
  EXPECT_TRUE(readable(event));
  EXPECT_TRUE(event.wait(0ms));
  EXPECT_FALSE(event.wait(0ms));
  EXPECT_FALSE(readable(event));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event event(Event::Reset::Manual, true);
  EXPECT_TRUE(event.wait(0ms));
  EXPECT_TRUE(event.wait());
  event.reset();
  EXPECT_FALSE(event.wait(0ms));
  EXPECT_FALSE(readable(event));
}

TEST(Event, WakesAWaiterOnAnotherThread) {
  Event started(Event::Reset::Manual), go(Event::Reset::Automatic);
  bool released = false;
  std::thread waiter([&] {
    started.set();
    released = go.wait();
  });
  ASSERT_TRUE(started.wait());
  go.set();
  waiter.join();
  EXPECT_TRUE(released);
}

TEST(Event, AdoptedDescriptorSharesTheSignalAndIsMadeNonBlocking) {
  Event original(Event::Reset::Automatic);
  Event adopted(Event::Adopt{fcntl(original.nativeHandle(), F_DUPFD_CLOEXEC, 0)}, Event::Reset::Automatic);
  original.set();
  EXPECT_TRUE(adopted.wait(0ms));
  EXPECT_FALSE(original.wait(0ms));

  Event blocking(Event::Adopt{eventfd(0, EFD_CLOEXEC)}, Event::Reset::Automatic);
  EXPECT_TRUE(fcntl(blocking.nativeHandle(), F_GETFL) & O_NONBLOCK);
  blocking.reset();  // would block for ever on a blocking descriptor
  EXPECT_FALSE(blocking.wait(0ms));
}

}  // namespace

#include "platform/threads.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using platform::ThreadPriority;

// Runs body on a thread started by the platform layer and waits for it.
template <class Body>
void onNamedThread(platform::ThreadOptions options, Body body) {
  platform::startThread(std::move(options), body).join();
}

struct NameCase {
  std::string name;
  std::string osName;
  std::string logName = name;  // what the logs keep
  friend void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }
};

class ThreadNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ThreadNames, SystemGetsAShortNameAndLogsTheFullOne) {
  std::string full, os;
  onNamedThread({GetParam().name}, [&] {
    full = platform::currentThreadName();
    os = platform::osThreadName();
  });
  EXPECT_EQ(full, GetParam().logName);
  EXPECT_EQ(os, GetParam().osName);
  EXPECT_LE(os.size(), platform::kMaxOsThreadNameLength);
}

INSTANTIATE_TEST_SUITE_P(Names, ThreadNames,
                         ::testing::Values(NameCase{"KYXA Worker", "KYXA Worker"},
                                           NameCase{"exactly15chars!", "exactly15chars!"},
                                           NameCase{"Avatar Task Thread: normal", "Avatar Task Thr"},
                                           // "é" is two bytes, at bytes 15 and 16: the cut never splits it.
                                           NameCase{"abcdefghijklmné", "abcdefghijklmn"},
                                           // The logs keep 127 bytes, here again never half of "é".
                                           NameCase{std::string(126, 'a') + "é", std::string(15, 'a'),
                                                    std::string(126, 'a')}));

TEST(ThreadNames, UnnamedThreadReportsTheSystemName) {
  std::string full, os;
  std::thread([&] {
    full = platform::currentThreadName();
    os = platform::osThreadName();
  }).join();
  EXPECT_FALSE(os.empty());
  EXPECT_EQ(full, os);
}

TEST(ThreadPriority, LoweringIsAlwaysAllowedAndApplies) {
  int nice = 0;
  bool applied = false;
  onNamedThread({"low", ThreadPriority::Normal}, [&] {
    applied = platform::setCurrentThreadPriority(ThreadPriority::Lowest);
    nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  });
  EXPECT_TRUE(applied);
  EXPECT_EQ(nice, 10);
}

TEST(ThreadPriority, StartThreadAppliesTheRequestedPriority) {
  int nice = 0;
  onNamedThread({"idle", ThreadPriority::Idle}, [&] { nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); });
  EXPECT_EQ(nice, 19);
}

TEST(ThreadAffinity, PinsToTheChosenCpu) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
  int cpu = 0;
  while (cpu < 64 && !CPU_ISSET(cpu, &allowed)) ++cpu;
  ASSERT_LT(cpu, 64);
  bool pinned = false;
  int ranOn = -1;
  onNamedThread({"pinned"}, [&] {
    pinned = platform::setCurrentThreadAffinity(std::uint64_t{1} << cpu);
    ranOn = sched_getcpu();
  });
  EXPECT_TRUE(pinned);
  EXPECT_EQ(ranOn, cpu);
  EXPECT_FALSE(platform::setCurrentThreadAffinity(0));
}

}  // namespace

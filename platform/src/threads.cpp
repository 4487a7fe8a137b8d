#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace platform {
namespace {

// The name kept for logs holds at most this many bytes, cut on a UTF-8 boundary.
constexpr std::size_t kMaxFullThreadNameLength = 127;

// A plain array, not a string: a thread_local with a destructor registers it with the
// C library on first use, which takes the dynamic loader's lock, so a thread just
// starting would wait on a host's dlclose that is joining it. Naming a thread thus
// takes no lock of the loader, and a library's threads may name themselves while the
// host unloads the library.
thread_local char tFullName[kMaxFullThreadNameLength + 1];

// Length of the longest prefix of text, at most limit bytes, that ends on a
// UTF-8 character boundary.
std::size_t utf8PrefixLength(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

int niceValue(ThreadPriority priority) {
  switch (priority) {
    case ThreadPriority::Idle: return 19;
    case ThreadPriority::Lowest: return 10;
    case ThreadPriority::BelowNormal: return 5;
    case ThreadPriority::Normal: return 0;
    case ThreadPriority::AboveNormal: return -5;
    case ThreadPriority::Highest: return -10;
    case ThreadPriority::TimeCritical: return -20;
  }
  return 0;
}

}  // namespace

void setCurrentThreadName(std::string_view name) {
  std::size_t kept = utf8PrefixLength(name, kMaxFullThreadNameLength);
  name.copy(tFullName, kept);
  tFullName[kept] = '\0';
  std::string osName(name.substr(0, utf8PrefixLength(name, kMaxOsThreadNameLength)));
  pthread_setname_np(pthread_self(), osName.c_str());
}

std::string currentThreadName() {
  return tFullName[0] == '\0' ? osThreadName() : std::string(tFullName);
}

std::string osThreadName() {
  std::array<char, kMaxOsThreadNameLength + 1> buffer{};
  if (pthread_getname_np(pthread_self(), buffer.data(), buffer.size()) != 0) return {};
  return buffer.data();
}

bool setCurrentThreadPriority(ThreadPriority priority) {
  // Linux keeps a nice value per thread, addressed by its thread id.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceValue(priority)) == 0;
}

bool setCurrentThreadAffinity(std::uint64_t cpuMask) {
  if (cpuMask == 0) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu = 0; cpu < 64; ++cpu) {
    if (cpuMask & (std::uint64_t{1} << cpu)) CPU_SET(cpu, &set);
  }
  return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}

std::thread startThread(ThreadOptions options, std::function<void()> body) {
  return std::thread([options = std::move(options), body = std::move(body)] {
    if (!options.name.empty()) setCurrentThreadName(options.name);
    if (options.priority != ThreadPriority::Normal) setCurrentThreadPriority(options.priority);
    body();
  });
}

}  // namespace platform

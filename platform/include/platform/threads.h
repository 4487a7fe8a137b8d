#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

// Scheduling priorities as the host platform names them, lowest first.
enum class ThreadPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };

// The operating system keeps at most this many bytes of a thread's name.
inline constexpr std::size_t kMaxOsThreadNameLength = 15;

// Names the calling thread. The system gets the name cut to kMaxOsThreadNameLength
// bytes (never inside a UTF-8 sequence); the full name is kept for logs.
void setCurrentThreadName(std::string_view name);

// The full name given to setCurrentThreadName, or the system's name of the thread
// when it was never set here.
std::string currentThreadName();

// The name the operating system holds for the calling thread.
std::string osThreadName();

// Best effort: false when the system refused (raising a priority needs rights).
bool setCurrentThreadPriority(ThreadPriority priority);

// Pins the calling thread to the CPUs whose bits are set; false when refused.
bool setCurrentThreadAffinity(std::uint64_t cpuMask);

struct ThreadOptions {
  std::string name;
  ThreadPriority priority = ThreadPriority::Normal;
};

// Starts a thread that names itself and sets its priority before running body.
std::thread startThread(ThreadOptions options, std::function<void()> body);

}  // namespace platform

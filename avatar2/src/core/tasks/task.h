#pragma once

#include <cstdint>
#include <expected>
#include <vector>

namespace avatar::tasks {

// Process-step status of a finished task; any other value means "run me again".
inline constexpr std::int32_t kTaskComplete = 1;

// A unit of background work. process runs on a worker (or on the host's thread when
// the host drives tasks) until it reports kTaskComplete; notify then runs once on the
// main thread when needsNotification is set.
class Task {
 public:
  Task(std::int32_t priority, bool needsNotification)
      : priority(priority), needsNotification(needsNotification) {}
  virtual ~Task() = default;
  virtual std::int32_t process() = 0;
  virtual void notify() = 0;

  std::int32_t priority;
  bool needsNotification;
};

enum class TaskError : std::int32_t {
  NotInitialized = 0,  // the executor is missing or not running
  Unsupported = 1,     // worker threads are configured, the caller may not run tasks
  InvalidThread = 2,
};

// What running one queued task on the caller's thread came to.
enum class RunOutcome : std::int32_t {
  NoTask,      // no queue held a task that may run now
  Finished,    // the task's process step completed
  Unfinished,  // it ran and asked to run again; it waits for the next update
};

using TaskResult = std::expected<void, TaskError>;
using RunResult = std::expected<RunOutcome, TaskError>;

inline constexpr std::size_t kDefaultDurationBuckets = 32;

struct TaskStatistics {
  // Runs of process steps by duration: bucket i counts runs of 2^i to 2^(i+1) - 1 ns
  // (bucket 0 also 0 ns, the last bucket everything longer).
  std::vector<std::uint32_t> durationCounts;
  // Tasks queued and not yet started.
  std::uint32_t pendingTasks = 0;
};

}  // namespace avatar::tasks

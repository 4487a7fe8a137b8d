#pragma once

#include "core/profiling/source_log.h"

namespace avatar::tasks {

// The task system reports under two source names, whichever file holds the code.
inline constexpr const char* kTaskQueueSource = "TaskQueue";
inline constexpr const char* kTaskWorkerSource = "TaskWorker";

}  // namespace avatar::tasks

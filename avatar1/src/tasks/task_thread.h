#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tasks/task.h"

namespace kyxavatar {

// The worker thread and its two queues. Tasks queued while no worker runs wait for the
// next start.
void EnqueueTask(std::unique_ptr<Task> task);
void EnqueueLoadAssetTask(std::uint64_t assetId, std::int32_t levelOfDetail,
                          std::unique_ptr<ITaskResultHandler> handler);
void EnqueueLoadAssetByPathTask(std::string path, std::unique_ptr<ITaskResultHandler> handler);

// Starts the worker; returns once it runs.
void StartTaskThread();
// Stops the worker after one last pass over what is queued and waits for it. Tasks
// still unfinished then are destroyed with their handlers: their requests end with the
// request manager. Not for the worker thread.
void StopTaskThread();
bool TaskThreadRunning();

// On the host thread: hands each finished task's result to its handler, in the order
// the tasks finished, then destroys handler and task.
void RunCompletedTasks();

}  // namespace kyxavatar

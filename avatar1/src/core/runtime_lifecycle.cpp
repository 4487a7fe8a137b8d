/*
 * Starts and stops the runtime around one flag. Each start resets the logging callback, app id,
 * selection caches and message queue, but only the first launches the worker and queues the pose
 * loads, until a shutdown clears the flag.
 */
#include "core/runtime_lifecycle.h"

#include "core/log_message.h"
#include "core/runtime_settings.h"
#include "messages/avatar_message.h"
#include "poses/builtin_poses.h"
#include "tasks/task_thread.h"
#include "web/graph_queries.h"

namespace kyxavatar {
namespace {

bool initialized = false;

}  // namespace

void InitializeRuntime(std::string appId) {
  SetLoggingCallback(nullptr);
  SetAppId(std::move(appId));
  ClearSelectionCaches();
  ClearMessageQueue();
  if (initialized) {
    LogMessage(kLogWarning, kUnitAvatar, "Attempting to initialize SDK after previous initialize");
    return;
  }
  StartTaskThread();
  QueueBuiltinPoseLoads();
  initialized = true;
}

void ShutdownRuntime() {
  if (!initialized) return;
  SetLoggingCallback(nullptr);
  StopTaskThread();
  // Comes after the worker has stopped, so that what it posted last is cleared too.
  ClearMessageQueue();
  initialized = false;
}

bool RuntimeInitialized() { return initialized; }

}  // namespace kyxavatar

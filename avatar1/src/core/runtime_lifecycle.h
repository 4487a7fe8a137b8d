#pragma once

#include <string>

namespace kyxavatar {

// Starts the runtime: worker thread, then the built-in pose loads. A second start while
// running warns and only takes the new app id and clears what is queued.
void InitializeRuntime(std::string appId);
// Stops the worker and frees the messages of what finished before it ended.
void ShutdownRuntime();
bool RuntimeInitialized();

}  // namespace kyxavatar

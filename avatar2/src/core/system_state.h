#pragma once

#include "core/context.h"

// The process-wide state of the running system that the entry points read.
namespace avatarSystem {

avatar::context::Context* getContext();
bool hasContext();
bool isInitialized();
bool isShuttingDown();
bool isMainThreadCheckDisabled();
// True when the check is off or the caller is the thread that started the system.
bool isOnMainThread();

}  // namespace avatarSystem

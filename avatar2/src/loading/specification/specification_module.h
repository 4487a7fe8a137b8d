#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "loading/send_event.h"
#include "loading/specification/specification_service.h"
#include "core/events/event_declaration.h"

namespace avatar::context {
struct ContextInfo;
}
namespace avatar::http {
class IManager;
}
namespace avatar::request {
class IRequestController;
}
namespace avatar::tasks {
class ITaskSystem;
}

// The specification module's state as its tasks reach it.
namespace asset::specification {

struct ModuleEvents {
  ModuleEvents();
  // Registered at start-up when the event system runs.
  void registerAll();
  // Sends from any thread, one at a time: a declaration registers again on first use
  // after the event system restarted.
  template <typename Payload>
  void send(::events::EventDeclaration ModuleEvents::*declaration, Payload payload) {
    std::lock_guard guard(lock);
    loading::sendEvent(this->*declaration, std::move(payload));
  }

  std::recursive_mutex lock;

  ::events::EventDeclaration retryingPreviousLoad;
  ::events::EventDeclaration requestAlreadyInProgress;
  ::events::EventDeclaration entityInvalid;
  ::events::EventDeclaration requested;
  ::events::EventDeclaration httpRequestStarted;
  ::events::EventDeclaration httpRequestComplete;
  ::events::EventDeclaration jsonParseStarted;
  ::events::EventDeclaration jsonParseComplete;
};

struct ModuleState {
  // Guards liveTasks; taken inside the module lock.
  std::shared_mutex stateLock;
  // Live tasks by entity id (0: tasks without an entity).
  std::unordered_map<std::int32_t, std::uint32_t> liveTasks;
  avatar::http::IManager& http;
  avatar::tasks::ITaskSystem& tasks;
  avatar::request::IRequestController& requests;
  const avatar::context::ContextInfo& client;
  ServiceSettings service;
  ModuleEvents events;
};

// Guards the module state; shared by every reader, exclusive for start-up and shut-down.
std::shared_mutex& moduleLock();
// Null while the module is not initialized; read under moduleLock.
ModuleState* moduleState();

// A task's entity enters the live set when the task is made and leaves it when the task
// goes; "State violation" when the module is not initialized.
void enterLiveTask(std::int32_t entityId);
void leaveLiveTask(std::int32_t entityId);

}  // namespace asset::specification

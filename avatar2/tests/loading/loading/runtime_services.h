#pragma once

#include <memory>

#include "core/avatar_id_provider.h"
#include "core/context_info.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "core/request_controller.h"
#include "core/events/event_system.h"
#include "loading/http/manager.h"
#include "core/tasks/task_system.h"

// The services the asset manager is built over, without a running system: an event
// system, a task system whose tasks the test runs itself, and an HTTP manager that
// runs no network thread.
struct RuntimeServices {
  RuntimeServices() {
    events::initializeEventSystem();
    init.clientVersion = "test";
    (void)tasks.start();
  }
  ~RuntimeServices() {
    (void)tasks.stop();
    events::shutdownEventSystem();
  }

  // Runs every queued task and then the notify steps, as host-driven frames would.
  void runTasks() {
    using avatar::tasks::RunOutcome;
    while (tasks.runOneTask().value_or(RunOutcome::NoTask) != RunOutcome::NoTask) {
    }
    (void)tasks.update(0.0f);
  }

  kyxAvatar2InitializeInfo init{};
  avatar::tasks::TaskSystem tasks{0, 0, avatar::tasks::kDefaultDurationBuckets};
  std::unique_ptr<avatar::http::Manager> http =
      avatar::http::createManager("test", {}, 1, 0, 0, 0);
  avatar::id::AvatarIdProvider ids;
  avatar::request::RequestController requests{nullptr, ids};
  avatar::context::ContextInfo client;
};

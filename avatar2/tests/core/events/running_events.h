#pragma once

#include <gtest/gtest.h>

#include "core/dyno/domain.h"
#include "log_capture.h"
#include "core/events/event_system.h"

// The dyno domain and the event system running for one test, with the log captured.
class RunningEvents : public ::testing::Test {
 protected:
  RunningEvents() {
    dyno::Domain::initializeWithDefaults();
    events::initializeEventSystem();
  }
  ~RunningEvents() override {
    events::shutdownEventSystem();
    dyno::Domain::shutdown();
  }

  // Interns and registers the name in the main registry (as code declares events)
  // or in the host's registry.
  events::EventId declare(const char* name, dyno::SystemTypeId payload) {
    return register_(*events::getEventRegistry(), name, payload);
  }
  events::EventId defineForHost(const char* name, dyno::SystemTypeId payload) {
    return register_(*events::getDefinedEventRegistry(), name, payload);
  }

  LogCapture log;

 private:
  static events::EventId register_(events::EventRegistry& registry, const char* name, dyno::SystemTypeId payload) {
    const events::EventId id = registry.getEventId(name);
    registry.registerEvent(id, payload);
    return id;
  }
};

inline constexpr dyno::SystemTypeId kFloat{dyno::TypeID::Float, dyno::SystemId::Dyno};
inline constexpr dyno::SystemTypeId kInt32{dyno::TypeID::Int32, dyno::SystemId::Dyno};
inline constexpr dyno::SystemTypeId kExperimental = events::kExperimentalPayload;

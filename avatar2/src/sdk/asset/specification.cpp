#include "sdk/asset/specification.h"

#include <memory>

#include "logger/logger.h"

namespace asset::specification {

namespace {

struct ModuleState {
  avatar::http_request::IManager& http;
  avatar::task::ITaskSystem& tasks;
  avatar::request::IRequestController& requests;
  const avatar::context::ContextInfo& client;
};

std::unique_ptr<ModuleState>& moduleState() {
  static std::unique_ptr<ModuleState> state;
  return state;
}

}  // namespace

void initialize(avatar::http_request::IManager& http, avatar::task::ITaskSystem& tasks,
                avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client) {
  shutdown();
  moduleState() = std::make_unique<ModuleState>(ModuleState{http, tasks, requests, client});
}

void shutdown() { moduleState().reset(); }

bool isInitialized() { return moduleState() != nullptr; }

std::uint32_t countOutstandingRequests() {
  if (!isInitialized()) KYX_LOG(logger::Level::Critical, "State violation");
  return 0;
}

bool hasOutstandingRequest(std::int32_t) { return false; }

}  // namespace asset::specification

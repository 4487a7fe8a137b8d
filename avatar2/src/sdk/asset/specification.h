#pragma once

#include <cstdint>

namespace avatar::context {
struct ContextInfo;
}
namespace avatar::http_request {
class IManager;
}
namespace avatar::request {
class IRequestController;
}
namespace avatar::task {
class ITaskSystem;
}

// The avatar-specification module: asks the web service where a user's avatar lives.
// It runs from the asset manager's construction to its destruction.
namespace asset::specification {

// Tears down an earlier module state first.
void initialize(avatar::http_request::IManager& http, avatar::task::ITaskSystem& tasks,
                avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client);
void shutdown();
bool isInitialized();

// Requests made and not yet answered; 0 with "State violation" while not initialized.
std::uint32_t countOutstandingRequests();
// Whether a request for the entity is in flight.
bool hasOutstandingRequest(std::int32_t entityId);

}  // namespace asset::specification

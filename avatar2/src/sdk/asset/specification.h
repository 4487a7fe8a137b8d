#pragma once

#include <cstdint>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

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

// The asset profile the web service is asked for, by the client's platform and the
// settings' quality. A quality above 2 is taken as 0, a platform outside 1 to 5 (also
// while the module is not initialized) as 3, each with a warning.
std::string_view profileNameForQuality(const kyxAvatar2EntityLoadSettings& settings);

}  // namespace asset::specification

#pragma once

#include <cstdint>
#include <expected>
#include <string_view>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

namespace avatar {
class Entity;
}
namespace avatar::context {
struct ContextInfo;
}
namespace avatar::http {
class IManager;
}
namespace asset::specification {
class IManifest;
}
namespace avatar::request {
class IRequestController;
}
namespace avatar::tasks {
class ITaskSystem;
}

// The avatar-specification module: asks the web service where a user's avatar lives.
// It runs from the asset manager's construction to its destruction.
namespace asset::specification {

// Why a request did not start (or, for Pending, that it did).
enum ModuleError : std::int32_t {
  NotInitialized = 0,
  NoProfile = 2,          // no asset profile, or the entity has none stored
  NoRequestCallback = 3,  // the request controller takes no requests
  NoEntity = 5,           // or a user load already running in an unexpected status
  InvalidContent = 6,     // the entity's previous specification had invalid content
  LoadPending = 8,        // a user load is pending
};
using Outcome = std::expected<void, std::int32_t>;

// Tears down an earlier module state first. The service settings come from the
// environment at this point.
void initialize(avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks,
                avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client);
void shutdown();
bool isInitialized();

// Entities with a live task, the entity-less queries counting once; 0 with "State
// violation" while not initialized.
std::uint32_t countOutstandingRequests();
// Whether a task for the entity is alive.
bool hasOutstandingRequest(std::int32_t entityId);

// The asset profile the web service is asked for, by the client's platform and the
// settings' quality. A quality above 2 is taken as 0, a platform outside 1 to 5 (also
// while the module is not initialized) as 3, each with a warning.
std::string_view profileNameForQuality(const kyxAvatar2EntityLoadSettings& settings);

// Main thread. Starts loading the user's avatar into the entity for the load request;
// answers LoadPending when it started.
Outcome loadUser(avatar::Entity& entity, std::uint64_t userId, std::uint32_t graph,
                 const kyxAvatar2EntityLoadSettings& settings, kyxAvatar2RequestId loadRequestId,
                 const asset::specification::IManifest& manifest);
// Main thread. Ask whether the user has an avatar, and whether the avatar loaded into the
// entity changed; the answer reaches the host through the request controller under the
// request id written to requestId.
Outcome avatarExists(std::uint64_t userId, std::uint32_t graph, kyxAvatar2RequestId& requestId, std::uint64_t userData);
Outcome avatarChanged(avatar::Entity& entity, kyxAvatar2RequestId& requestId, std::uint64_t userData);

}  // namespace asset::specification

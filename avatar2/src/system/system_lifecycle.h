#pragma once

#include <optional>
#include <string>

#include "kyxAvatar2/kyxAvatar2_System.h"

// Start-up, frame update and shut-down of the runtime.
namespace avatarSystem {

// initInfo is non-null and has a client version.
kyxAvatar2Result initialize(const kyxAvatar2InitializeInfo& initInfo);
// Builds the context and its facets; called by initialize only.
kyxAvatar2Result setupContext(const kyxAvatar2InitializeInfo& initInfo);
void update(float frameTime);
// Whether the update is to be timed: registers the section metrics once per context
// when performance analytics is on.
bool ensureUpdateMetrics();
kyxAvatar2Result shutdown();
kyxAvatar2Result teardownContext();

// Relays an asset resource notice to the host; while shutting down only unload notices.
void notifyResource(const kyxAvatar2ResourceNotice& notice);

std::optional<std::string> getAccessTokenForGraph(kyxAvatar2Graph graph);
bool hasAccessTokenForGraph(kyxAvatar2Graph graph);

}  // namespace avatarSystem

#include "core/context.h"

#include "core/avatar_id_provider.h"
#include "core/log_message.h"
#include "core/module_info.h"

namespace avatar::context {

Context::Context(ContextInfo info, HostCallbacks callbacks)
    : info_(std::move(info)),
      events_{{"OnWarning", logger::events::kLogMessagePayload},
              {"OnError", logger::events::kLogMessagePayload},
              {"OnBeginMarker", ::events::kVoidPayload},
              {"OnEndMarker", ::events::kVoidPayload},
              {"OnSetCounter", ::events::kVoidPayload},
              {"OnModuleInitialized", avatarSystem::events::kModuleInfoPayload},
              {"OnModuleShutdown", avatarSystem::events::kModuleInfoPayload}},
      callbacks_(callbacks) {
  addFacet(std::make_unique<id::AvatarIdProvider>());
}

// Facets go before the context's own members, which their destructors may still use.
Context::~Context() { destroyFacets(); }

}  // namespace avatar::context

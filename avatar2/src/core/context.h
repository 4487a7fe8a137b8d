#pragma once

#include <array>
#include <cstdint>

#include "core/access_token_store.h"
#include "core/base_context.h"
#include "core/context_info.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "core/events/event_declaration.h"
#include "core/names/string_table.h"

namespace avatar::context {

// The host callbacks the context keeps from the start-up record.
struct HostCallbacks {
  kyxAvatar2ResourceCallback resourceCallback = nullptr;
  void* resourceContext = nullptr;
  kyxAvatar2LogCallback logCallback = nullptr;
  void* logUserData = nullptr;
};

// Analytics ids of the timed sections of the frame update, registered once per context.
struct UpdateMetricTable {
  static constexpr std::size_t kCount = 16;
  std::array<std::uint32_t, kCount> ids{};
  bool registered = false;
};

class IStringIdProviding {
 public:
  virtual ~IStringIdProviding() = default;
  virtual StringTable::Id getId(std::string_view name) = 0;
};

// Interns names in a table of its own.
class StringIdProvider final : public IStringIdProviding {
 public:
  StringTable::Id getId(std::string_view name) override { return table_.getId(name); }

 private:
  StringTable table_;
};

// The events the context declares; the logger sink sends the first two, the facet
// bridges the module announcements.
struct ContextEvents {
  ::events::EventDeclaration onWarning;
  ::events::EventDeclaration onError;
  ::events::EventDeclaration onBeginMarker;
  ::events::EventDeclaration onEndMarker;
  ::events::EventDeclaration onSetCounter;
  ::events::EventDeclaration onModuleInitialized;
  ::events::EventDeclaration onModuleShutdown;
};

// The process-wide container of every service; the avatar-id provider is its first facet.
class Context final : public BaseContext {
 public:
  Context(ContextInfo info, HostCallbacks callbacks);
  ~Context() override;

  ContextInfo& info() { return info_; }
  const ContextInfo& info() const { return info_; }
  const HostCallbacks& callbacks() const { return callbacks_; }
  UpdateMetricTable& updateMetrics() { return updateMetrics_; }
  IAccessTokenStore& accessTokens() { return accessTokens_; }
  ContextEvents& events() { return events_; }
  IStringIdProviding& stringIds() { return stringIds_; }

 private:
  ContextInfo info_;
  ContextEvents events_;
  HostCallbacks callbacks_;
  UpdateMetricTable updateMetrics_;
  StringIdProvider stringIds_;
  AccessTokenStore accessTokens_;
};

}  // namespace avatar::context

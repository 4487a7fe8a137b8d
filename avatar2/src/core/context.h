#pragma once

#include <array>
#include <cstdint>

#include "core/access_token_store.h"
#include "core/base_context.h"
#include "core/context_info.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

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

 private:
  ContextInfo info_;
  HostCallbacks callbacks_;
  UpdateMetricTable updateMetrics_;
  AccessTokenStore accessTokens_;
};

}  // namespace avatar::context

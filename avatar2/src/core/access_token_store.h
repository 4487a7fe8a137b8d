#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <mutex>
#include <string>

#include "core/type_traits.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

namespace avatar::context {

// Why a token operation failed.
enum class TokenError : std::int32_t {
  GraphOutOfRange = 1,  // graph outside 1 to 5
  NoToken = 2,          // an empty token to store, or none stored
};

class IAccessTokenStore : type_traits::NonCopyable, type_traits::NonMovable {
 public:
  virtual ~IAccessTokenStore() = default;
  virtual std::expected<bool, TokenError> setToken(std::string token, kyxAvatar2Graph graph) = 0;
  virtual std::expected<std::string, TokenError> getToken(kyxAvatar2Graph graph) const = 0;
  virtual std::expected<bool, TokenError> hasToken(kyxAvatar2Graph graph) const = 0;
};

// One access token per service graph; safe to use from any thread.
class AccessTokenStore final : public IAccessTokenStore {
 public:
  std::expected<bool, TokenError> setToken(std::string token, kyxAvatar2Graph graph) override;
  std::expected<std::string, TokenError> getToken(kyxAvatar2Graph graph) const override;
  std::expected<bool, TokenError> hasToken(kyxAvatar2Graph graph) const override;

 private:
  std::array<std::string, kyxAvatar2Graph_Last> tokens_;
  mutable std::mutex mutex_;
};

}  // namespace avatar::context

#include "core/access_token_store.h"

namespace avatar::context {

namespace {
bool inRange(kyxAvatar2Graph graph) {
  return graph >= kyxAvatar2Graph_First && graph <= kyxAvatar2Graph_Last;
}
}  // namespace

std::expected<bool, TokenError> AccessTokenStore::setToken(std::string token, kyxAvatar2Graph graph) {
  if (!inRange(graph)) return std::unexpected(TokenError::GraphOutOfRange);
  if (token.empty()) return std::unexpected(TokenError::NoToken);
  std::lock_guard guard(mutex_);
  tokens_[graph - 1] = std::move(token);
  return true;
}

std::expected<std::string, TokenError> AccessTokenStore::getToken(kyxAvatar2Graph graph) const {
  if (!inRange(graph)) return std::unexpected(TokenError::GraphOutOfRange);
  std::lock_guard guard(mutex_);
  if (tokens_[graph - 1].empty()) return std::unexpected(TokenError::NoToken);
  return tokens_[graph - 1];
}

std::expected<bool, TokenError> AccessTokenStore::hasToken(kyxAvatar2Graph graph) const {
  if (!inRange(graph)) return std::unexpected(TokenError::GraphOutOfRange);
  std::lock_guard guard(mutex_);
  return !tokens_[graph - 1].empty();
}

}  // namespace avatar::context

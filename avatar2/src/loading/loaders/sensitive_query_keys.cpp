/*
 * Tells whether a query parameter's name is on a fixed list of names that carry secrets, ignoring
 * ASCII case. The list is lowered once into a hash set, and each queried name is lowered the same
 * way before an exact look-up.
 */
#include "loading/loaders/sensitive_query_keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>

#include "platform/no_destructor.h"

namespace avatar {

namespace {

// Lowering leaves "-" and "_" alone, so "access_token", "access-token" and "accessToken" stay
// three different names and each needs its own entry.
constexpr std::array<std::string_view, 49> kSensitiveKeys = {
    "access_token",  "Authorization", "access-token",   "accessToken",   "api_key",        "api-key",
    "apiKey",        "app_secret",    "auth",           "auth_code",     "auth_token",     "auth-token",
    "authToken",     "client_secret", "code",           "cookie",        "credential",     "credentials",
    "id_token",      "jwt",           "key",            "nonce",         "oauth_token",    "oauth_verifier",
    "otp",           "pass",          "passcode",       "passwd",        "password",       "pin",
    "private_key",   "pwd",           "refresh_token",  "saml_response", "SAMLResponse",   "secret",
    "session",       "session_id",    "session_key",    "session_secret", "session_token", "sessionToken",
    "sig",           "signature",     "signed_token",   "ticket",        "token",          "user_token",
    "x-auth-token"};

std::string lowered(std::string_view text) {
  std::string result(text);
  // Only A to Z change, whatever the locale: "API_Key" becomes "api_key", and other bytes pass
  // through.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return result;
}

// Built when the library loads, read-only afterwards, never destroyed.
const platform::NoDestructor<const std::unordered_set<std::string>> kLoweredKeys([] {
  std::unordered_set<std::string> keys;
  for (std::string_view key : kSensitiveKeys) keys.insert(lowered(key));
  return keys;
}());

}  // namespace

// The whole name must match: "Token" does, "tokens" does not.
bool isSensitiveQueryKey(std::string_view name) { return kLoweredKeys->contains(lowered(name)); }

}  // namespace avatar

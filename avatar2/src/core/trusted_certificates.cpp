/*
 * Answers the CA bundle as text: the replacement if one is set, otherwise the built-in bundle,
 * loaded again on each call.
 */
#include "core/trusted_certificates.h"

#include <mutex>

#include "core/ca_bundle.h"
#include "platform/no_destructor.h"

namespace avatarSystem {

namespace {

std::mutex replacementMutex;
platform::NoDestructor<std::optional<std::string>> replacement;

std::string builtInBundle() {
  ca_bundle::Bundle bundle = ca_bundle::loadMinCaBundle();
  // Copied by length before the bundle is freed, so the text does not depend on its memory.
  std::string text(reinterpret_cast<const char*>(bundle.data), bundle.size);
  ca_bundle::freeMinCaBundle(bundle);
  return text;
}

}  // namespace

std::string trustedCertificates() {
  {
    std::lock_guard guard(replacementMutex);
    if (*replacement) return **replacement;
  }
  return builtInBundle();
}

// Passing nullopt brings the built-in bundle back.
void replaceTrustedCertificates(std::optional<std::string> pem) {
  std::lock_guard guard(replacementMutex);
  *replacement = std::move(pem);
}

}  // namespace avatarSystem

#pragma once

#include <optional>
#include <string>

namespace avatarSystem {

// The PEM bundle that the HTTP manager of the next start-up trusts: the built-in one,
// unless a test of the object library put its own in place.
std::string trustedCertificates();
// Not exported: reachable only from code linked with the runtime's objects.
void replaceTrustedCertificates(std::optional<std::string> pem);

}  // namespace avatarSystem

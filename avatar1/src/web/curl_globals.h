#pragma once

#include <string>

typedef struct x509_store_st X509_STORE;

namespace kyxavatar {

// libcurl's process-wide state and the parsed certificates every TLS context trusts,
// shared by the loaders that exist: made with the first, freed with the last (at a
// shut-down; never at exit).
void AcquireCurlGlobals();
void ReleaseCurlGlobals();
// Adds every trusted certificate to the store.
void AddTrustedCertificates(X509_STORE* store);
// Tests: PEM certificates trusted besides the built-in bundle, from the next first
// loader on.
void SetExtraTrustedCertificates(std::string pem);

}  // namespace kyxavatar

#pragma once

#include <string>

typedef struct x509_store_st X509_STORE;

namespace kyxavatar {

// libcurl's process-wide state and the parsed certificates every TLS context trusts,
// shared by the loaders that exist: made with the first, freed with the last.
void AcquireCurlGlobals();
void ReleaseCurlGlobals();
// Makes the process-wide record, and sets up the TLS library it stands on, without
// becoming a user, so that what is made after it (the worker that releases it last) is
// destroyed before either.
void MakeCurlGlobals();
// Adds every trusted certificate to the store.
void AddTrustedCertificates(X509_STORE* store);
// Tests: PEM certificates trusted besides the built-in bundle, from the next first
// loader on.
void SetExtraTrustedCertificates(std::string pem);

}  // namespace kyxavatar

#include "web/curl_globals.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>
#include <string_view>
#include <vector>

#include "core/log_message.h"
#include "platform/no_destructor.h"
#include "web/builtin_ca_bundle.h"

namespace kyxavatar {
namespace {

struct CurlGlobals {
  std::mutex mutex;
  std::int32_t users = 0;
  std::vector<X509*> certificates;
  std::string extraPem;
};

CurlGlobals& globals() {
  static platform::NoDestructor<CurlGlobals> instance;
  return *instance;
}

// Appends one certificate after another until none is left; a certificate that does
// not parse ends the reading.
void readCertificates(std::string_view pem, std::vector<X509*>& out) {
  if (pem.empty()) return;
  BIO* input = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (input == nullptr) return;
  while (X509* certificate = PEM_read_bio_X509(input, nullptr, nullptr, nullptr)) out.push_back(certificate);
  ERR_clear_error();
  BIO_free(input);
}

}  // namespace

void AcquireCurlGlobals() {
  CurlGlobals& g = globals();
  std::lock_guard lock(g.mutex);
  if (g.users == 0) {
    // The TLS library is set up before libcurl's start-up would do it with an exit
    // handler, whose clean-up would free what a worker still running uses; here rather
    // than at load, so that a host that set it up before its first start-up keeps its
    // own configuration and clean-up.
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK)
      LogMessage(kLogError, kUnitHttpRequest, "failed to global init curl");
    g.certificates.clear();
    readCertificates(BuiltinCertificateBundle(), g.certificates);
    readCertificates(g.extraPem, g.certificates);
  }
  ++g.users;
}

void ReleaseCurlGlobals() {
  CurlGlobals& g = globals();
  std::lock_guard lock(g.mutex);
  if (--g.users != 0) return;
  curl_global_cleanup();
  for (X509* certificate : g.certificates) X509_free(certificate);
  g.certificates.clear();
}

void AddTrustedCertificates(X509_STORE* store) {
  CurlGlobals& g = globals();
  std::lock_guard lock(g.mutex);
  for (X509* certificate : g.certificates) X509_STORE_add_cert(store, certificate);
  ERR_clear_error();  // a certificate the store holds already does no harm
}

void SetExtraTrustedCertificates(std::string pem) {
  CurlGlobals& g = globals();
  std::lock_guard lock(g.mutex);
  g.extraPem = std::move(pem);
}

}  // namespace kyxavatar

// OpenSSL is set up when the library is loaded, before libcurl's global set-up runs,
// without the clean-up OpenSSL would otherwise register to run at exit: that clean-up
// would free its state under a transfer still running on the network thread while the
// process ends. A host that set OpenSSL up first keeps its own clean-up.
#include <openssl/ssl.h>

namespace avatar::http {
namespace {

[[gnu::constructor(101)]] void setUpOpenSslWithoutExitCleanUp() {
  (void)OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_CONFIG, nullptr);
}

}  // namespace
}  // namespace avatar::http

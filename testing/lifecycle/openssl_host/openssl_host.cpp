// A host linked with a runtime at build time, so that the runtime is loaded before
// main runs, that sets OpenSSL up itself before the runtime's start-up: with its own
// configuration file (the argument, which defines the object "kyxHostObject") and with
// OpenSSL's clean-up at exit. Exits 0 when OpenSSL knows the host's object after the
// runtime's start-up and shut-down and OpenSSL's clean-up then ran at exit; else 1
// after naming the step that failed.
#include <openssl/crypto.h>
#include <openssl/objects.h>

#include <cstdio>
#include <cstdlib>

#include "runtime_start.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "openssl host: %s\n", what);
  std::_Exit(1);
}

bool hostObjectKnown() { return OBJ_sn2nid("kyxHostObject") != NID_undef; }

// Registered before OpenSSL sets itself up, so it runs after OpenSSL's own exit
// handler: OpenSSL, once cleaned up, can never be set up again.
void requireOpenSslCleanedUp() {
  if (OPENSSL_init_crypto(0, nullptr) == 1) fail("OpenSSL's clean-up did not run at exit");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) fail("usage: openssl host <configuration file>");
  std::atexit(requireOpenSslCleanedUp);
  OPENSSL_INIT_SETTINGS* settings = OPENSSL_INIT_new();
  if (settings == nullptr || OPENSSL_INIT_set_config_filename(settings, argv[1]) != 1) fail("no settings");
  const int ready = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, settings);
  OPENSSL_INIT_free(settings);
  if (ready != 1 || !hostObjectKnown()) fail("OpenSSL did not load the host's configuration");
  if (!startRuntime()) fail("the runtime's start-up failed");
  const bool kept = hostObjectKnown();
  if (!stopRuntime()) fail("the runtime's shut-down failed");
  if (!kept) fail("the host's object went with the runtime's start-up");
  return 0;
}

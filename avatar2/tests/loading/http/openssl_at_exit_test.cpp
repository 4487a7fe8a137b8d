// The network's set-up (libcurl's, which sets OpenSSL up) leaves no clean-up of
// OpenSSL's to run at exit, where it would free OpenSSL's state under a transfer still
// running on the network thread: the manager sets OpenSSL up without one first.
#include <openssl/ssl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "loading/http/manager.h"

namespace {

// Registered before the set-up, so it runs after any exit handler the set-up adds.
// OpenSSL, once cleaned up, can never be set up again.
void failWhenOpenSslWasCleanedUp() {
  if (OPENSSL_init_ssl(0, nullptr) != 1) _exit(3);
}

TEST(OpenSslAtExit, TheNetworksSetUpRegistersNoCleanUpOfOpenSsl) {
  // A fresh process: nothing set OpenSSL up before this test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(failWhenOpenSslWasCleanedUp);
        const avatar::http::Manager manager("", {}, 0);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace

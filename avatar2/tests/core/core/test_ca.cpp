/*
 * Makes a short-lived certificate chain by running the openssl program. makeTestCa issues three
 * commands through openssl(), and the last one signs with files the first two wrote.
 */
#include "test_ca.h"

#include <gtest/gtest.h>

#include "testkit/run_program.h"

std::string openssl(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto result = testkit::runProgram(argv);
  if (!result) {
    ADD_FAILURE() << "openssl did not start: " << result.error();
    return {};
  }
  // A non-zero exit is recorded without stopping, so the caller still gets the output and
  // makeTestCa goes on to its next command.
  EXPECT_EQ(result->exitCode, 0) << "openssl " << arguments.front() << ": " << result->output;
  return result->output;
}

// The directory must exist already. -nodes leaves the keys unencrypted, so no command asks for a
// passphrase, and the two-day CA outlives the one-day leaf.
TestCa makeTestCa(const std::filesystem::path& directory) {
  const auto path = [&](const char* name) { return (directory / name).string(); };
  openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
           path("ca.key"), "-out", path("ca.pem"), "-subj", "/CN=Avatar Runtime Test CA", "-days", "2"});
  openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", path("leaf.key"),
           "-out", path("leaf.csr"), "-subj", "/CN=localhost"});
  openssl({"x509", "-req", "-in", path("leaf.csr"), "-CA", path("ca.pem"), "-CAkey", path("ca.key"),
           "-CAcreateserial", "-out", path("leaf.pem"), "-days", "1"});
  return {directory / "ca.pem", directory / "leaf.pem"};
}

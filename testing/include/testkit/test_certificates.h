#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace testkit {

// A certificate authority made with the openssl command, and a server certificate for
// 127.0.0.1 and "localhost" signed by it, all PEM files in `dir`. Both are valid for
// two days from now.
struct TestCertificates {
  std::filesystem::path caCertificate;  // what a client trusts (a one-certificate bundle)
  std::filesystem::path serverCertificate;
  std::filesystem::path serverKey;

  static std::expected<TestCertificates, std::string> make(const std::filesystem::path& dir);
};

}  // namespace testkit

#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs the openssl command, failing the test when it does not succeed.
std::string openssl(const std::vector<std::string>& arguments);

// A certificate authority made for one test, and a leaf certificate it signed.
struct TestCa {
  std::filesystem::path certificate;  // PEM
  std::filesystem::path leaf;         // PEM, for "localhost"
};

TestCa makeTestCa(const std::filesystem::path& directory);

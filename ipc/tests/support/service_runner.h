#pragma once

#include <chrono>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "testkit/background_program.h"
#include "testkit/temp_dir.h"

namespace ipc_test {

// Points the user's runtime directory at a directory of this test's own, where the
// client looks for the service's socket, and starts the test service there.
class ServiceRunner {
 public:
  ServiceRunner();
  ~ServiceRunner();

  // Starts the service with the options and waits until it listens.
  testkit::BackgroundProgram& start(const std::vector<std::string>& options = {});
  testkit::BackgroundProgram& service() { return *service_; }
  void kill();

 private:
  testkit::TempDir directory_;
  std::optional<std::string> previous_;
  std::optional<testkit::BackgroundProgram> service_;
};

// Polls until the condition holds; false when it still fails after the timeout.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace ipc_test

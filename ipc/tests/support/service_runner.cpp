#include "service_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include "built_paths.h"

namespace ipc_test {

using namespace std::chrono_literals;

ServiceRunner::ServiceRunner() {
  if (const char* value = std::getenv("XDG_RUNTIME_DIR")) previous_ = value;
  setenv("XDG_RUNTIME_DIR", directory_.path().c_str(), 1);
}

ServiceRunner::~ServiceRunner() {
  service_.reset();
  if (previous_) {
    setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

testkit::BackgroundProgram& ServiceRunner::start(const std::vector<std::string>& options) {
  std::vector<std::string> argv{testkit::builtPath(ZORV_TEST_SERVICE)};
  argv.insert(argv.end(), options.begin(), options.end());
  auto started = testkit::BackgroundProgram::start(argv);
  if (!started) {
    ADD_FAILURE() << started.error();
    std::abort();
  }
  service_ = std::move(*started);
  EXPECT_EQ(service_->readLine(10s), "ready");
  return *service_;
}

void ServiceRunner::kill() {
  if (!service_) return;
  service_->signal(SIGKILL);
  service_->wait();
}

}  // namespace ipc_test

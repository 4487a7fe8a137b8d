// The test service ends with the process that started it, however that ends and
// whatever the service is doing then, so that no service outlives its test.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "built_paths.h"
#include "service_runner.h"
#include "testkit/background_program.h"
#include "zorv/zorv_client.h"

namespace {

using namespace std::chrono_literals;

// A process descriptor of pid; true once that process has ended.
bool endsWithin(int process, std::chrono::milliseconds limit) {
  pollfd entry{process, POLLIN, 0};
  return poll(&entry, 1, static_cast<int>(limit.count())) == 1;
}

TEST(TestService, EndsWhenTheProcessThatStartedItIsKilled) {
  for (const bool serving : {false, true}) {
    SCOPED_TRACE(serving ? "while it serves a client that lives on" : "while it waits for a client");
    ipc_test::ServiceRunner runtimeDirectory;  // only its runtime directory: the shell starts the service
    // The shell prints the service's process id, then waits while the service prints "ready".
    auto starter = testkit::BackgroundProgram::start(
        {"sh", "-c", "\"$0\" & echo $!; wait", testkit::builtPath(ZORV_TEST_SERVICE)});
    ASSERT_TRUE(starter.has_value()) << starter.error();
    std::string pid, ready;
    for (int line = 0; line < 2; ++line) {
      const std::optional<std::string> text = starter->readLine(10s);
      ASSERT_TRUE(text.has_value());
      (*text == "ready" ? ready : pid) = *text;
    }
    ASSERT_EQ(ready, "ready");
    const int service = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(pid), 0u));
    ASSERT_GE(service, 0);
    // This process stays connected: the session never ends by its client.
    std::optional<zorv::ZorvClient> client;
    if (serving) {
      ASSERT_TRUE(client.emplace().Connect(false));
    }
    starter->signal(SIGKILL);
    starter->wait();
    const bool ended = endsWithin(service, 5s);
    if (!ended) syscall(SYS_pidfd_send_signal, service, SIGKILL, nullptr, 0u);
    close(service);
    EXPECT_TRUE(ended) << "the service outlived the process that started it";
  }
}

}  // namespace

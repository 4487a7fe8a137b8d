#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/runtime_lifecycle.h"
#include "graph_server.h"
#include "messages/avatar_message.h"
#include "testkit/temp_dir.h"
#include "web/curl_globals.h"

namespace avatar1_test {

// The runtime started inside the test, asking the stand-in service (token prefix "AB",
// app id "app7") and caching under a temporary folder of its own.
class RuntimeAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* saved = std::getenv("TMPDIR")) savedTemporary_ = saved;
    setenv("TMPDIR", temp.path().c_str(), 1);
    setenv("KYX_AVATAR1_GRAPH_ENDPOINT", server.httpsUrl("").c_str(), 1);
    setenv("KYX_AVATAR1_TOKEN_PREFIX", "AB", 1);
    kyxavatar::SetExtraTrustedCertificates(graphServerCa());
    kyxavatar::InitializeRuntime("app7");
  }
  void TearDown() override {
    kyxavatar::ShutdownRuntime();
    unsetenv("KYX_AVATAR1_GRAPH_ENDPOINT");
    unsetenv("KYX_AVATAR1_TOKEN_PREFIX");
    if (savedTemporary_)
      setenv("TMPDIR", savedTemporary_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // The next message of the type, popping (and dropping) others until then.
  std::unique_ptr<kyxavatar::AvatarMessage> next(std::uint32_t type) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto message = kyxavatar::PopMessage()) {
        if (message->type() == type) return message;
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "no message of type " << type;
    return nullptr;
  }

  // The requests the server saw for the path, with their queries; waits up to five seconds
  // for at least `atLeast` of them, as the server logs a request after answering it.
  std::vector<std::string> requestsFor(const std::string& path, std::size_t atLeast = 0) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      std::vector<std::string> found;
      for (const std::string& line : server.accessLog())
        if (line.starts_with("GET " + path + "?") || line.starts_with("GET " + path + " ")) found.push_back(line);
      if (found.size() >= atLeast || std::chrono::steady_clock::now() >= deadline) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  testkit::NginxServer& server = graphServer();
  testkit::TempDir temp;

 private:
  std::optional<std::string> savedTemporary_;
};

}  // namespace avatar1_test

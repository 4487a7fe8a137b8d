#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "log_capture.h"
#include "scripted_server.h"
#include "transfer_limits_override.h"
#include "transfers.h"
#include "web/url_file_loader.h"

namespace avatar1_test {
namespace {

using Clock = std::chrono::steady_clock;
using Seen = ScriptedServer::Request;
using Reply = ScriptedServer::Reply;

std::string redirectTo(const std::string& location, int code = 302) {
  return "HTTP/1.1 " + std::to_string(code) + " Redirected\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
}

bool loggedLegFailure(LogCapture& log, const std::string& url, const std::string& text) {
  for (const std::string& line : log.all())
    if (line.starts_with("httprequest::url file transfer failed uri: " + url + " error: ") &&
        line.find(text) != std::string::npos)
      return true;
  return false;
}

// One low-speed clock runs over all the legs of an attempt: hosts that each wait a while
// before a redirect without a body, every one within the rule alone, fail the attempt.
TEST(RedirectLegs, TheLowSpeedRuleRunsAcrossLegs) {
  TransferLimitsOverride limits([](kyxavatar::TransferLimits& l) { l.lowSpeedSeconds = 1; });
  constexpr int kHosts = 8;
  std::vector<std::unique_ptr<ScriptedServer>> hosts(kHosts);
  for (int i = kHosts - 1; i >= 0; --i) {
    const std::string next = i + 1 < kHosts ? hosts[i + 1]->url("/asset.mesh") : "";
    hosts[i] = ScriptedServer::start(i + 1, [next](const Seen&, Reply& reply) {
      if (reply.pause(std::chrono::milliseconds(400))) reply.send(next.empty() ? okAnswer("ok") : redirectTo(next));
    });
    ASSERT_TRUE(hosts[i]);
  }
  LogCapture log;
  kyxavatar::UrlFileLoader loader;
  const auto started = Clock::now();
  const auto request = loader.Start(hosts[0]->url("/asset.mesh"), 0);
  const auto ended = endTimes(loader, {request}, started);
  EXPECT_EQ(request->status(), kyxavatar::kHttpFailed);
  EXPECT_TRUE(loggedLegFailure(log, hosts[0]->url("/asset.mesh"), "Operation too slow"));
  // The legs alone would take 3.2 s.
  EXPECT_LT(ended[0], std::chrono::milliseconds(2500));
}

// A redirect's leg ends at its head: a body that never ends, at full speed, is not read.
TEST(RedirectLegs, ARedirectsBodyIsNotRead) {
  const auto server = ScriptedServer::start(1, [](const Seen& request, Reply& reply) {
    if (request.path == "/file.mesh") {
      reply.send(okAnswer("file"));
      return;
    }
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'r') + "\r\n";
    if (!reply.send("HTTP/1.1 302 Found\r\nLocation: /file.mesh\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
    while (reply.send(chunk)) {
    }
    reply.close();
  });
  ASSERT_TRUE(server);
  kyxavatar::UrlFileLoader loader;
  const auto started = Clock::now();
  const auto request = loader.Start(server->url("/moved.mesh"), 0);
  const auto ended = endTimes(loader, {request}, started);
  EXPECT_EQ(request->status(), kyxavatar::kHttpSucceeded);
  EXPECT_EQ(std::string(request->body(), request->body() + request->bodySize()), "file");
  EXPECT_LT(ended[0], std::chrono::seconds(10));
}

// The rules libcurl's own following kept: the redirect codes, relative locations, the
// limit of 30 an attempt, no step down from https and no scheme but the web's.
TEST(RedirectLegs, LocationsAreFollowedByTheirRules) {
  // "/hop/<code>/<n>" redirects with the code to "hop/<code>/<n - 1>", relative to itself;
  // "/hop/<code>/0" answers the file; "/to?<location>" redirects there.
  const auto server = ScriptedServer::start(1, [](const Seen& request, Reply& reply) {
    if (request.path.starts_with("/to?")) {
      reply.send(redirectTo(request.path.substr(4)));
      return;
    }
    const std::size_t last = request.path.rfind('/');
    const int hops = std::stoi(request.path.substr(last + 1));
    const int code = std::stoi(request.path.substr(5, 3));
    reply.send(hops == 0 ? okAnswer("file") : redirectTo(std::to_string(hops - 1), code));
  });
  ASSERT_TRUE(server);
  const struct {
    std::string path;
    kyxavatar::HttpStatus status;
    const char* logged;
  } cases[] = {
      {"/hop/301/3", kyxavatar::kHttpSucceeded, nullptr},
      {"/hop/302/30", kyxavatar::kHttpSucceeded, nullptr},
      {"/hop/303/3", kyxavatar::kHttpSucceeded, nullptr},
      {"/hop/307/3", kyxavatar::kHttpSucceeded, nullptr},
      {"/hop/308/3", kyxavatar::kHttpSucceeded, nullptr},
      {"/hop/302/31", kyxavatar::kHttpFailed, "Number of redirects hit maximum amount"},
      {"/to?" + server->url("/hop/302/1"), kyxavatar::kHttpSucceeded, nullptr},
      {"/to?file:///etc/hostname", kyxavatar::kHttpFailed, "Unsupported protocol"},
      {"/to?ftp://127.0.0.1/file", kyxavatar::kHttpFailed, "Unsupported protocol"},
  };
  kyxavatar::UrlFileLoader loader;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    const auto request = loader.Start(server->url(c.path), 0);
    EXPECT_EQ(finishOn(loader, *request), c.status);
    if (c.logged) {
      EXPECT_TRUE(loggedLegFailure(log, server->url(c.path.substr(0, c.path.find('?'))), c.logged));
    }
  }
  for (const Seen& request : server->requests()) EXPECT_TRUE(request.head.starts_with("GET ")) << request.head;
}

// A user name and password in the address go only to legs of its own scheme, name and
// port, as do those a location names elsewhere: none to another host.
TEST(RedirectLegs, CredentialsReachOnlyTheFirstHost) {
  std::atomic<ScriptedServer*> firstServer{nullptr};  // known to the second once both run
  const auto second = ScriptedServer::start(2, [&](const Seen& request, Reply& reply) {
    reply.send(request.path == "/b" ? redirectTo("/c") : redirectTo(firstServer.load()->url("/d")));
  });
  ASSERT_TRUE(second);
  const auto first = ScriptedServer::start(1, [&](const Seen& request, Reply& reply) {
    reply.send(request.path == "/a" ? redirectTo("http://other:pw@" + second->authority() + "/b") : okAnswer("file"));
  });
  ASSERT_TRUE(first);
  firstServer = first.get();
  kyxavatar::UrlFileLoader loader;
  const auto request = loader.Start("http://user:secret@" + first->authority() + "/a", 0);
  EXPECT_EQ(finishOn(loader, *request), kyxavatar::kHttpSucceeded);
  const std::string credentials = "Authorization: Basic dXNlcjpzZWNyZXQ=\r\n";  // user:secret
  ASSERT_EQ(first->requests().size(), 2u);
  for (const Seen& seen : first->requests()) EXPECT_NE(seen.head.find(credentials), std::string::npos) << seen.head;
  ASSERT_EQ(second->requests().size(), 2u);
  for (const Seen& seen : second->requests())
    EXPECT_EQ(seen.head.find("Authorization"), std::string::npos) << seen.head;
}

}  // namespace
}  // namespace avatar1_test

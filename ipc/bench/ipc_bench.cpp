// The rings against a plain Unix stream socket, between this process and the test
// service: the round trip of a small call, and the throughput of 1 MB messages.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "ping_pong.h"
#include "testkit/background_program.h"
#include "zorv/zorv_client.h"
#include "built_paths.h"

namespace {

using namespace std::chrono_literals;

// The service, connected both ways, for the whole run.
struct Peer {
  Peer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-bench-XXXXXX").string();
    directory = mkdtemp(pattern.data()) ? pattern : std::string();
    setenv("XDG_RUNTIME_DIR", directory.c_str(), 1);
    auto started = testkit::BackgroundProgram::start({testkit::builtPath(ZORV_TEST_SERVICE), "--no-echo", "--ping-pong"});
    if (!started || started->readLine(10s) != "ready") return;
    service.emplace(std::move(*started));
    client = std::make_unique<zorv::ZorvClient>();
    if (!client->Connect(false)) client.reset();

    std::string path = zorv_test::pingPongPath().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) socket = -1;
  }
  ~Peer() {
    client.reset();
    if (socket >= 0) close(socket);
    service.reset();
    std::filesystem::remove_all(directory);
  }

  // One message of the given bytes and its 18-byte answer over the socket.
  bool socketRoundTrip(const std::string& message) {
    std::uint32_t length = static_cast<std::uint32_t>(message.size());
    if (write(socket, &length, sizeof(length)) != sizeof(length)) return false;
    for (std::size_t sent = 0; sent < message.size();) {
      ssize_t put = write(socket, message.data() + sent, message.size() - sent);
      if (put <= 0) return false;
      sent += static_cast<std::size_t>(put);
    }
    char answer[18];
    for (std::size_t got = 0; got < sizeof(answer);) {
      ssize_t in = read(socket, answer + got, sizeof(answer) - got);
      if (in <= 0) return false;
      got += static_cast<std::size_t>(in);
    }
    return true;
  }

  std::string directory;
  std::optional<testkit::BackgroundProgram> service;
  std::unique_ptr<zorv::ZorvClient> client;
  int socket = -1;
};

Peer& peer() {
  static Peer instance;
  return instance;
}

// A small call: the 29 bytes of a "toZorv" call of five letters.
constexpr std::size_t kSmallCallBytes = 29;

void BM_RingRoundTrip(benchmark::State& state) {
  if (!peer().client) return state.SkipWithError("no connection to the test service");
  std::string text = "hello";
  for (auto _ : state) peer().client->toZorv(text);
}
BENCHMARK(BM_RingRoundTrip);

void BM_SocketRoundTrip(benchmark::State& state) {
  if (peer().socket < 0) return state.SkipWithError("no socket to the test service");
  std::string message(kSmallCallBytes, 's');
  for (auto _ : state) {
    if (!peer().socketRoundTrip(message)) return state.SkipWithError("the socket closed");
  }
}
BENCHMARK(BM_SocketRoundTrip);

void BM_RingMegabyte(benchmark::State& state) {
  if (!peer().client) return state.SkipWithError("no connection to the test service");
  std::string text(1 << 20, 'm');
  for (auto _ : state) peer().client->toZorv(text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RingMegabyte);

void BM_SocketMegabyte(benchmark::State& state) {
  if (peer().socket < 0) return state.SkipWithError("no socket to the test service");
  std::string message(1 << 20, 'm');
  for (auto _ : state) {
    if (!peer().socketRoundTrip(message)) return state.SkipWithError("the socket closed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(message.size()));
}
BENCHMARK(BM_SocketMegabyte);

}  // namespace

#include "ping_pong.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "connection/pipe_socket.h"

namespace zorv_test {
namespace {

bool readAll(int socket, void* data, std::size_t length) {
  auto* at = static_cast<std::uint8_t*>(data);
  while (length > 0) {
    ssize_t got = read(socket, at, length);
    if (got <= 0) return false;
    at += got;
    length -= static_cast<std::size_t>(got);
  }
  return true;
}

void serve(int listener) {
  std::vector<std::uint8_t> message;
  const std::uint8_t answer[18] = {0, 1};
  for (;;) {
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::uint32_t length = 0;
    while (readAll(client, &length, sizeof(length))) {
      message.resize(length);
      if (!readAll(client, message.data(), length) || write(client, answer, sizeof(answer)) != sizeof(answer)) break;
    }
    close(client);
  }
}

}  // namespace

std::filesystem::path pingPongPath() { return IPC::pipePath("PingPong"); }

void startPingPong() {
  std::string path = pingPongPath().string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof(address.sun_path) - 1));
  unlink(path.c_str());
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 4) != 0) {
    return;
  }
  std::thread(serve, listener).detach();
}

}  // namespace zorv_test

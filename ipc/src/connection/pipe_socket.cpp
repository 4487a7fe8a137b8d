#include "connection/pipe_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/paths.h"

namespace IPC {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kBusyRetryPause{5};
constexpr std::size_t kMaxDescriptors = 64;

// Waits until the socket is ready for events; false when the deadline passed.
bool waitFor(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left < 0) left = 0;
    pollfd entry{socket, events, 0};
    int ready = poll(&entry, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return false;
  }
}

}  // namespace

std::filesystem::path pipePath(std::string_view serviceName) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path directory =
      runtime && *runtime ? std::filesystem::path(runtime) : platform::userTemporaryDirectory();
  return directory / ("VelmonIPC" + std::string(serviceName));
}

std::int32_t openPipe(std::string_view serviceName, const Environment& environment, int& socket) {
  socket = -1;
  std::string path = pipePath(serviceName).string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return 1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

  int descriptor = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor < 0) return 1;
  std::optional<Clock::time_point> busySince;
  for (;;) {
    if (environment.connectSocket(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
      socket = descriptor;
      return 0;
    }
    int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN) {
      // The backlog is full: the service is busy with other clients.
      auto now = Clock::now();
      if (!busySince) busySince = now;
      if (now - *busySince < environment.timeouts.busyPipe) {
        std::this_thread::sleep_for(kBusyRetryPause);
        continue;
      }
    }
    close(descriptor);
    return error == EACCES ? 6 : 1;
  }
}

bool peerCredentials(int socket, PeerCredentials& credentials) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.pid <= 0) return false;
  credentials.processId = static_cast<std::uint32_t>(peer.pid);
  credentials.userId = static_cast<std::uint32_t>(peer.uid);
  return true;
}

std::int32_t transact(int socket, std::span<const std::uint8_t> request, std::span<const int> descriptors,
                      std::span<std::uint8_t> buffer, std::size_t& replyLength, std::vector<int>& received,
                      std::chrono::milliseconds timeout) {
  replyLength = 0;
  auto deadline = Clock::now() + timeout;

  iovec out{const_cast<std::uint8_t*>(request.data()), request.size()};
  msghdr sent{};
  sent.msg_iov = &out;
  sent.msg_iovlen = 1;
  std::vector<char> control;
  if (!descriptors.empty()) {
    control.assign(CMSG_SPACE(descriptors.size_bytes()), 0);
    sent.msg_control = control.data();
    sent.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&sent);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(descriptors.size_bytes());
    std::memcpy(CMSG_DATA(header), descriptors.data(), descriptors.size_bytes());
  }
  for (;;) {
    if (sendmsg(socket, &sent, MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) break;
    if (errno == EINTR) continue;
    if (errno != EAGAIN || !waitFor(socket, POLLOUT, deadline)) return 3;
  }

  alignas(cmsghdr) char incoming[CMSG_SPACE(sizeof(int) * kMaxDescriptors)];
  iovec in{buffer.data(), buffer.size()};
  msghdr reply{};
  reply.msg_iov = &in;
  reply.msg_iovlen = 1;
  reply.msg_control = incoming;
  reply.msg_controllen = sizeof(incoming);
  ssize_t got = -1;
  for (;;) {
    if (!waitFor(socket, POLLIN, deadline)) return 3;
    got = recvmsg(socket, &reply, MSG_CMSG_CLOEXEC);
    if (got >= 0) break;
    if (errno != EINTR && errno != EAGAIN) return 3;
  }
  for (cmsghdr* header = CMSG_FIRSTHDR(&reply); header; header = CMSG_NXTHDR(&reply, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int descriptor = -1;
      std::memcpy(&descriptor, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      received.push_back(descriptor);
    }
  }
  if (reply.msg_flags & MSG_TRUNC) return 3;
  replyLength = static_cast<std::size_t>(got);
  return 0;
}

}  // namespace IPC

// A stand-in for the local service, for tests and the sample host: listens on the
// service's socket, answers the handshake as its options say and serves the rings.
// Prints "ready" once it listens (and, with --report-ends, "ended <how>" as each session
// ends); runs until killed or until the process that started it ends (however that
// ends), so that no service outlives its test.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "connection/handshake.h"
#include "connection/handshake_message.h"
#include "connection/pipe_socket.h"
#include "service_options.h"
#include "service_rings.h"
#include "ping_pong.h"
#include "session.h"
#include "stream/stream.h"

namespace {

using zorv_test::ServiceOptions;
using zorv_test::SessionEnd;

struct Request {
  IPC::HandshakeMessage message;
  std::vector<int> descriptors;
};

bool receiveRequest(int connection, Request& request) {
  std::array<std::uint8_t, 512> buffer{};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 64)];
  iovec in{buffer.data(), buffer.size()};
  msghdr header{};
  header.msg_iov = &in;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof(control);
  ssize_t got = recvmsg(connection, &header, MSG_CMSG_CLOEXEC);
  if (got <= 0) return false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
    std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int descriptor = -1;
      std::memcpy(&descriptor, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
      request.descriptors.push_back(descriptor);
    }
  }
  IPC::Stream stream;
  stream.Attach(buffer.data(), static_cast<std::int32_t>(got), false);
  return IPC::encodeHandshake(stream, request.message);
}

void sendReply(int connection, const std::uint8_t* bytes, std::size_t length, const std::vector<int>& descriptors) {
  iovec out{const_cast<std::uint8_t*>(bytes), length};
  msghdr header{};
  header.msg_iov = &out;
  header.msg_iovlen = 1;
  std::vector<char> control;
  if (!descriptors.empty()) {
    control.assign(CMSG_SPACE(descriptors.size() * sizeof(int)), 0);
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(descriptors.size() * sizeof(int));
    std::memcpy(CMSG_DATA(c), descriptors.data(), descriptors.size() * sizeof(int));
  }
  sendmsg(connection, &header, MSG_NOSIGNAL);
}

// A process descriptor of the client named by the handshake's sender id: the service
// learns of the client's end from it as well as from the disconnect event, since a
// client that exits or is killed signals nothing.
struct ClientProcess {
  explicit ClientProcess(std::uint32_t id)
      : descriptor(static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0u))),
        endedAlready(descriptor < 0 && errno == ESRCH) {}
  ~ClientProcess() {
    if (descriptor >= 0) close(descriptor);
  }
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  int descriptor;  // -1 when the process cannot be watched
  bool endedAlready;
};

// The signal that ends a hold after the reply (--hold-after-reply).
sigset_t holdRelease() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR1);
  return set;
}

void report(const ServiceOptions& options, SessionEnd end) {
  if (!options.reportEnds) return;
  std::printf("ended %s\n", zorv_test::sessionEndName(end));
  std::fflush(stdout);
}

void serveConnection(int connection, const ServiceOptions& options) {
  Request request;
  if (!receiveRequest(connection, request)) return;
  IPC::ReceivedDescriptors received(std::move(request.descriptors));
  if (options.stall) {
    pollfd hangUp{connection, POLLRDHUP, 0};
    poll(&hangUp, 1, -1);  // until the client gives up
    return;
  }
  if (options.hangUp) return;
  if (options.emptyReply) {
    sendReply(connection, nullptr, 0, {});
    return;
  }

  // Taken while the client waits for the reply, so that a client ending right after
  // it is still seen to end.
  const ClientProcess clientProcess(request.message.senderProcessId);
  IPC::HandshakeMessage reply;
  reply.magic = options.badMagic ? "VelmonIPC003\r\n" : IPC::kHandshakeMagic;
  reply.greeting = IPC::kHandshakeGreeting;
  reply.senderProcessId = static_cast<std::uint32_t>(getpid());
  reply.receiverProcessId = request.message.senderProcessId + (options.wrongReceiver ? 1 : 0);
  reply.channelCount = IPC::kChannelCount;
  reply.ringSize = IPC::kRingSize;
  reply.status = options.status;

  std::unique_ptr<zorv_test::ServiceRings> rings, made;
  std::vector<int> handOver;
  bool makeRings = options.block == ServiceOptions::Block::Opposite ? !request.message.hasBlock
                                                                     : request.message.hasBlock;
  if (request.message.hasBlock) rings = zorv_test::ServiceRings::open(request.message.block, received);
  if (makeRings) {
    made = zorv_test::ServiceRings::create(options, reply.block, handOver);
    reply.hasBlock = true;
  }

  std::array<std::uint8_t, 1024> buffer{};
  IPC::Stream stream;
  stream.Attach(buffer.data(), static_cast<std::int32_t>(buffer.size()), true);
  IPC::encodeHandshake(stream, reply);
  IPC::encodeStatus(stream, reply);
  std::size_t length = static_cast<std::size_t>(stream.position());
  if (options.oversizedReply) length = 600;
  sendReply(connection, buffer.data(), length, handOver);
  if (options.holdAfterReply) {
    // Lets a test end the client, and reap it, before the session starts.
    const sigset_t release = holdRelease();
    int signal = 0;
    sigwait(&release, &signal);
  }

  if (!rings) rings = std::move(made);
  if (reply.status != 0 || !rings || options.shortSection || options.unsealedSection) return;
  report(options, clientProcess.endedAlready ? SessionEnd::ClientProcess
                                       : zorv_test::serveSession(*rings, clientProcess.descriptor, !options.noEcho));
}

int nextConnection(int listener) {
  for (;;) {
    int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) return connection;
  }
}

// Ends the service once the process that started it has gone, whatever the service is
// doing then: a session whose client lives on, or never ends, does not keep it.
void endWithStarter(int starter, std::string path) {
  pollfd entry{starter, POLLIN, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
  unlink(path.c_str());
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  auto options = zorv_test::parseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "zorv_test_service: unknown argument\n");
    return 2;
  }
  // Blocked before any thread starts, so that a release sent early waits for the hold.
  if (options->holdAfterReply) {
    const sigset_t release = holdRelease();
    pthread_sigmask(SIG_BLOCK, &release, nullptr);
  }
  std::string path = IPC::pipePath(options->serviceName).string();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return 2;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  unlink(path.c_str());
  int listener = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, options->busyForMs > 0 ? 0 : 8) != 0) {
    std::perror("zorv_test_service");
    return 1;
  }
  int filler = -1;
  if (options->busyForMs > 0) {
    // Fill the backlog so that clients find the service busy.
    filler = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  }
  if (options->pingPong) zorv_test::startPingPong();
  // Taken before "ready": the starter waits for it, so it is still the parent here.
  const int starter = static_cast<int>(syscall(SYS_pidfd_open, getppid(), 0u));
  if (starter >= 0) std::thread(endWithStarter, starter, path).detach();
  std::printf("ready\n");
  std::fflush(stdout);
  if (filler >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(options->busyForMs));
    close(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
    close(filler);
  }
  for (;;) {
    const int connection = nextConnection(listener);
    serveConnection(connection, *options);
    close(connection);
  }
}

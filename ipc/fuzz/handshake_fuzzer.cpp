// The service's handshake reply as it comes over the pipe: the peer, the other end of
// a socket pair, has its answer (the input) waiting when the client sends its request,
// handing over descriptors as the service does (a sealed section of the rings' size,
// then events). No thread of its own: threads cost more than the rest of a run under
// the address sanitizer.
// The first byte is the peer's: its high bit says whether the client may hand its own
// rings over (the reply then must carry none), the rest how many descriptors travel
// with the reply. The four bytes "PID#" in the reply stand for the client's process
// id, which the reply must name and a saved input cannot know.
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "connection/handshake.h"
#include "connection/handshake_message.h"
#include "transport/transport.h"

namespace {

constexpr std::uint32_t kFuzzedServiceProcess = 4242;
constexpr std::size_t kPeerDescriptorCount = 1 + IPC::kMaxChannels * IPC::kHandlesPerChannel + 1;

// What the peer hands over: the section first, then events; made once, the client
// receives copies.
struct PeerDescriptors {
  std::array<int, kPeerDescriptorCount> descriptors{};
  PeerDescriptors() {
    descriptors[0] = memfd_create("handshake fuzzer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    const off_t size = off_t{IPC::kRingSize} * IPC::kRingsPerChannel * IPC::kChannelCount;
    if (descriptors[0] < 0 || ftruncate(descriptors[0], size) != 0 ||
        fcntl(descriptors[0], F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0) {
      std::abort();
    }
    for (std::size_t i = 1; i < kPeerDescriptorCount; ++i) {
      descriptors[i] = eventfd(0, EFD_CLOEXEC);
      if (descriptors[i] < 0) std::abort();
    }
  }
};

bool clientMayHandOver = false;

int openFuzzedProcess(std::uint32_t, IPC::ProcessAccess access) {
  if (access == IPC::ProcessAccess::WatchAndHandOver && !clientMayHandOver) return -1;
  return eventfd(0, EFD_CLOEXEC);
}

class QuietListener final : public IPC::TransportListener {
 public:
  std::uint8_t OnMessage(std::int32_t, IPC::Stream&, IPC::Stream&) override { return 0; }
  void OnClose() override {}
};

void answer(int socket, std::vector<std::uint8_t>& reply, std::size_t descriptorCount) {
  static const PeerDescriptors peer;
  iovec bytes{reply.data(), reply.size()};
  msghdr message{};
  message.msg_iov = &bytes;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kPeerDescriptorCount)];
  if (descriptorCount > 0) {
    message.msg_control = control;
    message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptorCount);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * descriptorCount);
    std::memcpy(CMSG_DATA(header), peer.descriptors.data(), sizeof(int) * descriptorCount);
  }
  if (sendmsg(socket, &message, MSG_NOSIGNAL) < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  clientMayHandOver = (data[0] & 0x80) != 0;
  const std::size_t descriptorCount = (data[0] & 0x7f) % (kPeerDescriptorCount + 1);
  std::vector<std::uint8_t> reply(data + 1, data + size);
  const std::uint32_t ownProcess = static_cast<std::uint32_t>(getpid());
  static constexpr std::uint8_t kMarker[4] = {'P', 'I', 'D', '#'};
  for (auto at = std::search(reply.begin(), reply.end(), kMarker, kMarker + 4); at != reply.end();
       at = std::search(at + 4, reply.end(), kMarker, kMarker + 4)) {
    std::memcpy(&*at, &ownProcess, 4);
  }

  int sockets[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) std::abort();
  answer(sockets[1], reply, descriptorCount);
  IPC::Environment environment;
  environment.openProcess = openFuzzedProcess;
  environment.timeouts.transaction = std::chrono::milliseconds(2000);
  QuietListener listener;
  {
    IPC::Transport transport(&listener, environment);
    const std::int32_t result = IPC::runHandshake(sockets[0], kFuzzedServiceProcess, transport, environment);
    if (result < 0 || result > 6 || (result == 0 && !transport.ready())) std::abort();
  }
  close(sockets[0]);
  close(sockets[1]);
  return 0;
}

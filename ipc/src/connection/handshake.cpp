#include "connection/handshake.h"

#include <unistd.h>

#include <array>

#include "connection/handshake_message.h"
#include "connection/pipe_socket.h"
#include "stream/stream.h"
#include "transport/transport.h"

namespace IPC {
namespace {

bool expectedReply(const HandshakeMessage& reply, std::uint32_t serviceProcessId, std::uint32_t ownProcessId) {
  if (reply.magic != kHandshakeMagic || reply.greeting != kHandshakeGreeting ||
      reply.senderProcessId != serviceProcessId || reply.receiverProcessId != ownProcessId ||
      reply.channelCount != kChannelCount || reply.ringSize != kRingSize) {
    return false;
  }
  return !reply.hasBlock || (reply.block.channelCount == kChannelCount && reply.block.ringSize == kRingSize &&
                             reply.block.creatorProcessId == serviceProcessId);
}

}  // namespace

std::int32_t runHandshake(int socket, std::uint32_t serviceProcessId, Transport& transport,
                          const Environment& environment) {
  const std::uint32_t ownProcessId = static_cast<std::uint32_t>(getpid());
  int probe = environment.openProcess(serviceProcessId, ProcessAccess::WatchAndHandOver);
  const bool canHandOver = probe >= 0;
  if (canHandOver) close(probe);

  HandshakeMessage request;
  request.magic = kHandshakeMagic;
  request.greeting = kHandshakeGreeting;
  request.senderProcessId = ownProcessId;
  request.receiverProcessId = serviceProcessId;
  request.channelCount = kChannelCount;
  request.ringSize = kRingSize;
  std::vector<int> handOver;
  if (canHandOver) {
    if (!transport.CreateRings(kChannelCount, kRingSize, serviceProcessId, request.block, handOver)) return 5;
    request.hasBlock = true;
  }

  std::array<std::uint8_t, kHandshakeBufferBytes> out{};
  Stream encoder;
  encoder.Attach(out.data(), kHandshakeBufferBytes, true);
  if (!encodeHandshake(encoder, request) || encoder.data() != out.data()) return 5;

  std::array<std::uint8_t, kHandshakeBufferBytes> in{};
  std::size_t replyLength = 0;
  std::vector<int> descriptors;
  std::int32_t sent = transact(socket, std::span(out.data(), static_cast<std::size_t>(encoder.position())), handOver,
                               in, replyLength, descriptors, environment.timeouts.transaction);
  ReceivedDescriptors received(std::move(descriptors));
  if (sent != 0) return sent;
  if (replyLength == 0) return 2;

  Stream decoder;
  decoder.Attach(in.data(), static_cast<std::int32_t>(replyLength), false);
  HandshakeMessage reply;
  if (!encodeHandshake(decoder, reply) || !encodeStatus(decoder, reply)) return 2;
  if (!expectedReply(reply, serviceProcessId, ownProcessId)) return 2;

  switch (reply.status) {
    case 0:
      if (reply.hasBlock == request.hasBlock) return 2;
      if (reply.hasBlock) return transport.OpenRings(reply.block, received) ? 0 : 5;
      return 0;
    case 1: return 4;
    case 3: return 5;
    default: return 2;
  }
}

}  // namespace IPC

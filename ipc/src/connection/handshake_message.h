#pragma once

#include <cstdint>
#include <string>

#include "transport/handle_block.h"

namespace IPC {

class Stream;

inline constexpr char kHandshakeMagic[] = "VelmonIPC002\r\n";
inline constexpr char kHandshakeGreeting[] = "Hello";
inline constexpr std::int32_t kHandshakeBufferBytes = 512;

// The one request and reply of the handshake: who is who, the ring layout and, from
// the side that made the rings, their handles.
struct HandshakeMessage {
  std::string magic;
  std::string greeting;
  std::uint32_t senderProcessId = 0;
  std::uint32_t receiverProcessId = 0;
  std::int32_t channelCount = 0;
  std::int32_t ringSize = 0;
  bool hasBlock = false;
  HandleBlock block;
  std::uint64_t status = 2;  // a reply's; 0 accepts
};

// Writes or reads the message's fields (not the status). Reading stops at a block
// whose first three values are invalid.
bool encodeHandshake(Stream& stream, HandshakeMessage& message);
bool encodeStatus(Stream& stream, HandshakeMessage& message);

}  // namespace IPC

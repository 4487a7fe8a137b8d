#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorv_test {

// How the test service answers the handshake; after it, the client's "toZorv" texts
// command it (see session.h).
struct ServiceOptions {
  std::string serviceName = "ZORV_IPC";
  std::uint64_t status = 0;
  bool badMagic = false;
  bool wrongReceiver = false;
  bool stall = false;        // read the request, never answer
  bool hangUp = false;       // read the request, close without answering
  bool emptyReply = false;   // answer with a message of no bytes
  bool oversizedReply = false;  // answer with more than the client's 512 bytes
  enum class Block { Opposite, Same } block = Block::Opposite;  // Same: a block exactly when the request had one
  bool unsealedSection = false;
  bool shortSection = false;
  int busyForMs = 0;  // keep the backlog full this long before serving
  bool noEcho = false;    // answer texts without sending them back
  bool pingPong = false;  // also answer on a plain stream socket (see ping_pong.h)
  bool reportEnds = false;  // print "ended <how>" (sessionEndName) as each session ends
  bool holdAfterReply = false;  // after each reply, wait for SIGUSR1 before serving the session
};

// Parses "--status=3", "--stall" and the like; nothing on an unknown argument.
std::optional<ServiceOptions> parseOptions(int argc, char** argv);

}  // namespace zorv_test

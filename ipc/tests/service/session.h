#pragma once

#include "service_rings.h"

namespace zorv_test {

// Serves one connection until the client closes, its process ends or a command
// ends the session. Each "toZorv" text is echoed to the client as a "toClient" call
// on channel 0, and answered once the client has replied to the echo. Commands act
// before the answer instead of the echo:
//   "!hang"            no answer; stop reading calls
//   "!stop-reading"    stop reading calls
//   "!slots"           send "slots N": the slots the previous call took
//   "!kind2 TEXT"      send TEXT as a call that expects no reply
//   "!malformed"       put a chunk of no slots on channel 0 (later texts go behind
//                      it, never to arrive), and send "still here" on channel 2
//   "!bad-read-index"  publish a read index past the ring's end; stop reading calls
//   "!huge"            start a message of 1 GiB on channel 0
//   "!disconnect"      after the answer, signal the disconnect event and end
// Without echo, texts are only answered.
// clientProcess: a process descriptor of the client, or -1 when there is none to watch.
enum class SessionEnd { ClientProcess, DisconnectEvent, Command };
SessionEnd serveSession(ServiceRings& rings, int clientProcess, bool echo);

// "client-process", "disconnect" or "command".
const char* sessionEndName(SessionEnd end);

}  // namespace zorv_test

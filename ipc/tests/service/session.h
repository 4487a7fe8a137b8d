#pragma once

#include "service_rings.h"

namespace zorv_test {

// Serves one connection until the client closes, its process ends or a command
// ends the session. Each "toZorv" text is answered and echoed to the client as a
// "toClient" call on channel 0, except these commands:
//   "!hang"            no answer; stop reading calls
//   "!stop-reading"    answer, then stop reading calls
//   "!slots"           answer, then send "slots N": the slots the previous call took
//   "!kind2 TEXT"      answer, then send TEXT as a call that expects no reply
//   "!malformed"       answer, then put a chunk of no slots on channel 0 (later texts
//                      go behind it), and send "still here" on channel 2
//   "!bad-read-index"  answer, then publish a read index past the ring's end
//   "!huge"            answer, then start a message of 1 GiB on channel 0
//   "!disconnect"      answer, then signal the disconnect event and end the session
void serveSession(ServiceRings& rings, int clientProcess);

}  // namespace zorv_test

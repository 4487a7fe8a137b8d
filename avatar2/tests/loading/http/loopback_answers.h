#pragma once

#include <string>

#include "testkit/scripted_http_server.h"

// A one-byte chunked body, then trailer lines of 100 bytes at full speed without end.
inline testkit::Answer trailerFlood() {
  return {{{{}, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n"},
           {{}, "X-Trailer: " + std::string(86, 't') + "\r\n"}},
          testkit::Answer::Then::RepeatLast};
}

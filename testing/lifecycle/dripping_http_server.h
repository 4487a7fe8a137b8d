#pragma once

#include <string>

// A plain-HTTP server on 127.0.0.1, started at first use and never stopped (its threads
// end with the process): it answers every request with a head, then its body a few
// bytes at a time with a pause between, so that each transfer stays in flight while the
// scenario runs. One server per process: the first call's body is the one served.
namespace lifecycle {

// The address of path on the server. With a body, every request is answered with it
// (its length in the head); without, with a body that never ends.
std::string drippingServerUrl(const std::string& path, const std::string& body = {});

// Requests the server has begun to answer.
int drippingServerRequests();

}  // namespace lifecycle

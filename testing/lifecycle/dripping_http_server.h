#pragma once

#include <string>

// A plain-HTTP server on 127.0.0.1 that answers every request with a head, then its
// body a few bytes at a time with a pause between, so that each transfer stays in
// flight while the scenario runs. One server per process, served by one thread that
// is never stopped (it ends with the process).
namespace lifecycle {

// Starts the server, from a driver's prepare step: before the library is loaded, so
// that the host makes no thread while the library's threads come and go. With a body,
// every request is answered with it (its length in the head); without, with a body
// that never ends.
void startDrippingServer(std::string body = {});

// The address of path on the started server.
std::string drippingServerUrl(const std::string& path);

// Requests the server has accepted so far.
int drippingServerRequests();

}  // namespace lifecycle

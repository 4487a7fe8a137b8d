#pragma once

#include <string>

// A plain-HTTP server on 127.0.0.1, started at first use and never stopped (its threads
// end with the process): it answers every request with a head that promises a large
// body, then sends that body a few bytes at a time with a pause between, so that each
// transfer stays in flight for as long as the scenario runs.
namespace lifecycle {

// The address of path ("/files/1.tex") on the server.
std::string drippingServerUrl(const std::string& path);

// Requests the server has begun to answer.
int drippingServerRequests();

}  // namespace lifecycle

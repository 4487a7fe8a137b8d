#pragma once

#include <filesystem>

namespace zorv_test {

// A plain stream socket beside the service's, for comparing the rings with: each
// message is a 32-bit length and that many bytes, answered with 18 bytes (the size
// of a call's success reply).
std::filesystem::path pingPongPath();
// Serves it on a thread of its own, one client at a time.
void startPingPong();

}  // namespace zorv_test

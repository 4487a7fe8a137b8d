#pragma once

#include <cstdint>

#include "system/environment.h"

namespace IPC {

class Transport;

inline constexpr std::int32_t kChannelCount = 3;
inline constexpr std::int32_t kRingSize = 262144;

// The request and reply on a connected pipe that set the rings up: made here and
// handed over when the service's process can take descriptors, else taken from the
// service's reply. The result codes are those of Client::Connect.
std::int32_t runHandshake(int socket, std::uint32_t serviceProcessId, Transport& transport,
                          const Environment& environment);

}  // namespace IPC

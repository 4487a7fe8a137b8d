#pragma once

#include <cstdint>

#include "sdk/http_request/network_stats.h"

namespace avatar::http_request {
class IManager;
}

// The asset loader: process-wide, running while the asset manager exists.
namespace asset_loader {

void start(avatar::http_request::IManager& http);
void stop();

// Copies the HTTP manager's traffic figures into the loader's snapshot.
bool updateNetworkStats();
// The snapshot; false, nothing written, when the loader is not running.
bool queryNetworkStats(avatar::http_request::NetworkStats& stats);
// 0 when the loader is not running.
std::uint32_t getNumberOutstandingLoads();

}  // namespace asset_loader

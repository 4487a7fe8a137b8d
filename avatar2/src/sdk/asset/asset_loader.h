#pragma once

#include <cstdint>
#include <string>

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
// Opens the zip file and adds it as an archive source; false when it cannot be opened
// or the loader is not running.
bool addZipSource(const std::string& path, const std::string& text);
// Closes and removes the archive source opened from path.
bool removeZipSource(const std::string& path);
// 0 when the loader is not running.
std::uint32_t getNumberOutstandingLoads();

}  // namespace asset_loader

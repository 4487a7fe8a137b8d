#include "sdk/asset/asset_loader.h"

#include <mutex>

#include "sdk/asset/zip_sources.h"
#include "sdk/http_request/manager.h"

namespace asset_loader {

namespace {

struct LoaderState {
  avatar::http_request::IManager* http = nullptr;  // null while not running
  std::mutex statsMutex;
  avatar::http_request::NetworkStats stats;
  ZipSources zipSources;  // main thread only
};

LoaderState& state() {
  static LoaderState loader;
  return loader;
}

}  // namespace

void start(avatar::http_request::IManager& http) {
  std::lock_guard guard(state().statsMutex);
  state().http = &http;
  state().stats = {};
}

void stop() {
  state().zipSources.clear();
  std::lock_guard guard(state().statsMutex);
  state().http = nullptr;
}

bool addZipSource(const std::string& path, const std::string&) {
  return state().http != nullptr && state().zipSources.add(path);
}

bool removeZipSource(const std::string& path) { return state().zipSources.remove(path); }

bool updateNetworkStats() {
  std::lock_guard guard(state().statsMutex);
  if (state().http == nullptr) return false;
  state().stats = state().http->stats();
  return true;
}

bool queryNetworkStats(avatar::http_request::NetworkStats& stats) {
  std::lock_guard guard(state().statsMutex);
  if (state().http == nullptr) return false;
  stats = state().stats;
  return true;
}

std::uint32_t getNumberOutstandingLoads() { return 0; }

}  // namespace asset_loader

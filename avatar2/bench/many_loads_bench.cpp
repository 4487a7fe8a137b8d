// Five hundred entities each load the default model from a keep-alive loopback nginx,
// each by a URI of its own, with the fetches on the network thread and the parses on
// the task workers: with seven workers against the same loads with two, in every
// iteration, so that both see the same machine. More workers must make the loads end
// sooner, not later: ratio is the time with seven over the time with two. The counter
// longest_update_ms is the longest kyxAvatar2_Update the host's thread saw during
// either run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/initialize_info.h"
#include "core/system_state.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "loading/asset_manager.h"
#include "system/system_lifecycle.h"
#include "testkit/nginx_server.h"
#include "testkit/temp_dir.h"
#include "built_paths.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLoads = 500;

std::unique_ptr<testkit::NginxServer> startServer() {
  auto started = testkit::NginxServer::start();
  if (!started) return nullptr;
  std::filesystem::copy_file(testkit::builtPath(KYX_DEFAULT_MODEL_FILE), (*started)->root() / "avatar.glb");
  return std::move(*started);
}

struct RunTimes {
  double seconds = 0.0;
  double longestUpdateMs = 0.0;
  bool complete = false;
};

// One start-up with the given task workers, its disk cache in a folder of its own so that
// every load fetches: all the loads asked at once, frames until every entity holds its
// model (the host marking each loaded model ready as it appears), then shut-down.
RunTimes runLoads(const testkit::NginxServer& server, const std::filesystem::path& cacheFolder,
                  std::uint32_t workers) {
  RunTimes times;
  std::filesystem::remove_all(cacheFolder);
  std::filesystem::create_directories(cacheFolder);
  setenv("TMPDIR", cacheFolder.c_str(), 1);
  kyxAvatar2InitializeInfo info = test_support::initializeInfo(6, {0, 0, -1}, "bench");
  info.normalWorkerCount = workers;
  info.maxNetworkUpdateFrequency = 1000;
  if (avatarSystem::initialize(info) != kyxAvatar2Result_Success) return times;

  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings();
  std::vector<kyxAvatar2EntityId> entities(kLoads);
  std::vector<std::string> uris(kLoads);
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kLoads; ++i) {
    const kyxAvatar2EntityCreateInfo create{};
    kyxAvatar2Entity_Create(&create, &entities[i]);
    uris[i] = server.httpUrl("/avatar.glb?avatar=" + std::to_string(i));
    kyxAvatar2Entity_LoadUri(entities[i], uris[i].c_str(), &settings, nullptr);
  }
  auto& assets = avatarSystem::getContext()->getFacet<loading::IAssetManager>();
  std::vector<int> notReady(kLoads);
  for (int i = 0; i < kLoads; ++i) notReady[i] = i;
  std::vector<int> notHeld = notReady;
  const Clock::time_point deadline = start + std::chrono::seconds(60);
  while (!notHeld.empty() && Clock::now() < deadline) {
    const Clock::time_point before = Clock::now();
    kyxAvatar2_Update(0.0f);
    times.longestUpdateMs = std::max(
        times.longestUpdateMs, std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    std::erase_if(notReady, [&](int i) {
      std::shared_ptr<asset::ItemCollection> collection;
      if (!assets.findCollection(uris[i].c_str(), settings, collection)) return false;
      (void)assets.resourceReadyToRender(static_cast<std::int32_t>(collection->assetId()));
      return true;
    });
    std::erase_if(notHeld, [&](int i) {
      const auto* models = avatar::Entity::find(entities[i])->getComponent<entities::ModelComponent>();
      return models != nullptr && models->modelCount() > 0;
    });
  }
  times.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  times.complete = notHeld.empty();
  for (const kyxAvatar2EntityId entity : entities) kyxAvatar2Entity_Destroy(entity);
  avatarSystem::shutdown();
  return times;
}

void BM_FiveHundredLoadsSevenWorkersAgainstTwo(benchmark::State& state) {
  const std::unique_ptr<testkit::NginxServer> server = startServer();
  if (!server) {
    state.SkipWithError("nginx did not start");
    return;
  }
  const char* savedTemporary = std::getenv("TMPDIR");
  const std::string saved = savedTemporary != nullptr ? savedTemporary : "";
  const testkit::TempDir caches;
  double seven = 0.0;
  double two = 0.0;
  double longestUpdateMs = 0.0;
  for (auto _ : state) {
    const RunTimes withSeven = runLoads(*server, caches.path() / "cache", 7);
    const RunTimes withTwo = runLoads(*server, caches.path() / "cache", 2);
    if (!withSeven.complete || !withTwo.complete) {
      state.SkipWithError("the loads did not end within a minute");
      break;
    }
    seven += withSeven.seconds;
    two += withTwo.seconds;
    longestUpdateMs = std::max({longestUpdateMs, withSeven.longestUpdateMs, withTwo.longestUpdateMs});
  }
  if (savedTemporary != nullptr)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ours_ns"] = iterations > 0 ? seven / iterations * 1e9 : 0.0;
  state.counters["anchor_ns"] = iterations > 0 ? two / iterations * 1e9 : 0.0;
  state.counters["ratio"] = two > 0.0 ? seven / two : 0.0;
  state.counters["longest_update_ms"] = longestUpdateMs;
}
BENCHMARK(BM_FiveHundredLoadsSevenWorkersAgainstTwo)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

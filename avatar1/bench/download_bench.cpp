// A download through the request manager against one plain libcurl transfer of the
// same file, and the worker's CPU time while a throttled download runs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "asset_files.h"
#include "core/runtime_lifecycle.h"
#include "kyxAvatar.h"
#include "messages/avatar_message.h"
#include "testkit/nginx_server.h"
#include "web/curl_globals.h"
#include "web/curl_request_manager.h"

namespace {

// nginx serving a 10 MB zstd frame, once at full speed and once throttled.
testkit::NginxServer& server() {
  static std::unique_ptr<testkit::NginxServer> instance = [] {
    testkit::NginxOptions options;
    options.serverConfig = "location /slow/ { limit_rate 2k; }";
    auto started = testkit::NginxServer::start(options);
    if (!started) std::abort();
    std::mt19937 random(7);
    avatar1_files::Bytes content(10 * 1000 * 1000);
    for (auto& byte : content) byte = static_cast<std::uint8_t>(random() % 64);
    const avatar1_files::Bytes frame = avatar1_files::zstdFrame(content);
    std::filesystem::create_directories((*started)->root() / "slow");
    for (const char* name : {"asset.mesh", "slow/asset.mesh"})
      std::ofstream((*started)->root() / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    return std::move(*started);
  }();
  return *instance;
}

std::string caText() {
  std::ifstream in(server().caBundle());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ManagerDownload(benchmark::State& state) {
  kyxavatar::SetExtraTrustedCertificates(caText());
  auto manager = kyxavatar::MakeCurlRequestManager();
  const auto url = std::make_shared<const std::string>(server().httpsUrl("/asset.mesh"));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bool done = false;
    manager->QueueDownload(
        [&](kyxavatar::HttpStatus, std::vector<std::uint8_t>&& body) {
          bytes += body.size();
          done = true;
        },
        url);
    while (!done) {
      manager->Poll();
      manager->Wait(100);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(ManagerDownload)->UseRealTime()->Unit(benchmark::kMillisecond);

std::size_t append(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The baseline: one easy handle, reused, the same file.
void PlainCurlDownload(benchmark::State& state) {
  const std::string url = server().httpsUrl("/asset.mesh");
  const std::string ca = server().caBundle().string();
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_CAINFO, ca.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2_0));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &append);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string body;
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_perform(handle);
    bytes += body.size();
  }
  curl_easy_cleanup(handle);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(PlainCurlDownload)->UseRealTime()->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The host thread sleeps, so the process's CPU time is the worker's.
void WorkerCpuDuringThrottledDownload(benchmark::State& state) {
  kyxavatar::SetExtraTrustedCertificates(caText());
  kyxavatar::InitializeRuntime("bench");
  std::uint64_t asset = 70000;
  for (auto _ : state) {
    ++asset;
    kyxAvatarAsset_PopulateAssetData(asset, asset, 5, server().httpsUrl("/slow/asset.mesh").c_str());
    kyxAvatarAsset_BeginLoading(asset);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the transfer is under way
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["worker_cpu_percent"] = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
  }
  kyxavatar::ShutdownRuntime();
}
BENCHMARK(WorkerCpuDuringThrottledDownload)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

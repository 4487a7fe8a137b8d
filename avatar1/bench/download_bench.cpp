// A download through the request manager against one plain libcurl transfer of the
// same file, small loads from a server that closes each connection against the same
// from one that keeps them, the loads of one host with the share among hosts against
// the same without it, and the worker's CPU time while a throttled download runs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "asset_files.h"
#include "core/runtime_lifecycle.h"
#include "kyxAvatar.h"
#include "messages/avatar_message.h"
#include "scripted_server.h"
#include "testkit/nginx_server.h"
#include "testkit/temp_dir.h"
#include "web/curl_globals.h"
#include "web/curl_request_manager.h"

namespace {

// nginx serving a 10 MB zstd frame, once at full speed and once throttled, and a small
// file from connections kept open and from connections closed after each answer.
testkit::NginxServer& server() {
  static std::unique_ptr<testkit::NginxServer> instance = [] {
    testkit::NginxOptions options;
    options.serverConfig = "location /slow/ { limit_rate 2k; } location /close/ { keepalive_timeout 0; }";
    auto started = testkit::NginxServer::start(options);
    if (!started) std::abort();
    std::mt19937 random(7);
    avatar1_files::Bytes content(10 * 1000 * 1000);
    for (auto& byte : content) byte = static_cast<std::uint8_t>(random() % 64);
    const avatar1_files::Bytes frame = avatar1_files::zstdFrame(content);
    std::filesystem::create_directories((*started)->root() / "slow");
    std::filesystem::create_directories((*started)->root() / "close");
    for (const char* name : {"asset.mesh", "slow/asset.mesh"})
      std::ofstream((*started)->root() / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    const avatar1_files::Bytes texture = avatar1_files::zstdFrame(avatar1_files::writeTexture({}));
    for (const char* name : {"small.tex", "close/small.tex"})
      std::ofstream((*started)->root() / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(texture.data()), static_cast<std::streamsize>(texture.size()));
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

// Loads `count` textures from the URL (fresh asset and file ids, so each is downloaded)
// through the runtime, all begun at once; the seconds until the last has arrived.
double loadTextures(const std::string& url, int count, std::uint64_t& nextId) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i, ++nextId) {
    kyxAvatarAsset_PopulateAssetData(nextId, nextId, 5, url.c_str());
    kyxAvatarAsset_BeginLoading(nextId);
  }
  for (int arrived = 0; arrived < count;) {
    if (std::unique_ptr<kyxavatar::AvatarMessage> message = kyxavatar::PopMessage())
      arrived += message->type() == AvatarMessageType_AssetLoaded ? 1 : 0;
    else
      std::this_thread::yield();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 100 small texture loads through the runtime from a plain-http server that closes every
// connection ("Connection: close"), timed against the same loads from one that keeps
// them open, back to back in each iteration; "ratio" is closing over keeping.
void HundredLoadsFromAServerClosingConnections(benchmark::State& state) {
  constexpr int kLoads = 100;
  testkit::TempDir cache;
  setenv("TMPDIR", cache.path().c_str(), 1);
  kyxavatar::InitializeRuntime("bench");
  const std::string closeUrl = server().httpUrl("/close/small.tex"), keepUrl = server().httpUrl("/small.tex");
  std::uint64_t nextId = 80000;
  double closeSeconds = 0.0, keepSeconds = 0.0;
  for (auto _ : state) {
    closeSeconds += loadTextures(closeUrl, kLoads, nextId);
    keepSeconds += loadTextures(keepUrl, kLoads, nextId);
  }
  kyxavatar::ShutdownRuntime();
  unsetenv("TMPDIR");
  state.counters["ratio"] = keepSeconds > 0.0 ? closeSeconds / keepSeconds : 0.0;
}
BENCHMARK(HundredLoadsFromAServerClosingConnections)->UseRealTime()->Unit(benchmark::kMillisecond);

// Queues every URL at once on the manager and pumps it as the worker does; the seconds
// until all have been delivered.
double downloadAll(kyxavatar::HttpRequestManager& manager, const std::vector<kyxavatar::SharedUrl>& urls) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t delivered = 0;
  for (const kyxavatar::SharedUrl& url : urls)
    manager.QueueDownload([&delivered](kyxavatar::HttpStatus, std::vector<std::uint8_t>&&) { ++delivered; }, url);
  while (delivered < urls.size()) {
    manager.Poll();
    if (delivered < urls.size()) manager.Wait(250);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 8 downloads of one host, each answered 300 ms after its request, through the manager
// that shares slots among hosts, against the same loads through one that starts them
// first in, first out, back to back in each iteration; "ratio" is shared over unshared.
// A host alone takes every slot, so the share costs nothing here.
void BM_OneHostsLoadsAgainstNoShare(benchmark::State& state) {
  const auto host = avatar1_test::ScriptedServer::start(
      1, [](const avatar1_test::ScriptedServer::Request&, avatar1_test::ScriptedServer::Reply& reply) {
        if (reply.pause(std::chrono::milliseconds(300))) reply.send(avatar1_test::okAnswer("file"));
      });
  if (!host) std::abort();
  std::vector<kyxavatar::SharedUrl> urls;
  for (int i = 0; i < 8; ++i) urls.push_back(std::make_shared<const std::string>(host->url("/" + std::to_string(i))));
  auto shared = kyxavatar::MakeCurlRequestManager(kyxavatar::DownloadShare::kFairAmongHosts);
  auto unshared = kyxavatar::MakeCurlRequestManager(kyxavatar::DownloadShare::kFirstInFirstOut);
  double sharedSeconds = 0.0, unsharedSeconds = 0.0;
  for (auto _ : state) {
    sharedSeconds += downloadAll(*shared, urls);
    unsharedSeconds += downloadAll(*unshared, urls);
  }
  state.counters["ratio"] = unsharedSeconds > 0.0 ? sharedSeconds / unsharedSeconds : 0.0;
}
BENCHMARK(BM_OneHostsLoadsAgainstNoShare)->UseRealTime()->Unit(benchmark::kMillisecond);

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

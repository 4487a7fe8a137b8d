#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include "anchor_timing.h"
#include "loading/http/manager.h"
#include "testkit/nginx_server.h"
#include "testkit/scripted_http_server.h"

namespace {

namespace http = avatar::http;

constexpr std::size_t kFileSize = 20u << 20;
constexpr std::size_t kModelSize = 64u << 10;
constexpr int kLoads = 100;

struct Server {
  std::unique_ptr<testkit::NginxServer> nginx;
  std::string caText;
};

void writeModel(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << std::string(kModelSize, 'm');
}

// One nginx for every run, serving a 20 MB file, and a small model from a location that
// keeps connections alive and from one that closes each; empty when it cannot start.
const Server& server() {
  static const Server instance = [] {
    Server made;
    testkit::NginxOptions options;
    options.serverConfig = "location /closing/ { keepalive_timeout 0; }\n";
    auto started = testkit::NginxServer::start(options);
    if (!started) return made;
    made.nginx = std::move(*started);
    writeModel(made.nginx->root() / "model.glb");
    writeModel(made.nginx->root() / "closing" / "model.glb");
    std::ofstream file(made.nginx->root() / "large.bin", std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7919 % 251);
    for (std::size_t i = 0; i < kFileSize / block.size(); ++i) file << block;
    file.close();
    std::ifstream ca(made.nginx->caBundle());
    std::stringstream text;
    text << ca.rdbuf();
    made.caText = text.str();
    return made;
  }();
  return instance;
}

std::size_t countBytes(char*, std::size_t size, std::size_t count, void* total) {
  *static_cast<std::size_t*>(total) += size * count;
  return size * count;
}

// The baseline: one easy transfer per iteration, trusting the test CA.
void BM_PlainCurlDownload(benchmark::State& state) {
  const Server& s = server();
  if (!s.nginx) return state.SkipWithError("nginx did not start");
  const std::string url = s.nginx->httpsUrl("/large.bin");
  const std::string ca = s.nginx->caBundle().string();
  for (auto _ : state) {
    std::size_t received = 0;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_2_0);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, countBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK || received != kFileSize) return state.SkipWithError("the transfer failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_PlainCurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file through the manager, pumped on this thread as a frame-driven host does.
void BM_ManagerDownload(benchmark::State& state) {
  const Server& s = server();
  if (!s.nginx) return state.SkipWithError("nginx did not start");
  const std::string url = s.nginx->httpsUrl("/large.bin");
  http::Manager manager(s.caText, {4, 0, 0}, 0);
  for (auto _ : state) {
    bool done = false;
    std::size_t received = 0;
    manager.request(
        [&](const std::shared_ptr<http::IRequest>& request) {
          received = request->takeBody().size();
          done = true;
        },
        url, "", "", 0, 0, 0, http::RequestMethod::Get);
    while (!done) manager.update();
    if (received != kFileSize) return state.SkipWithError("the transfer failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_ManagerDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loads the model kLoads times at once through the manager, on its network thread;
// false when a load failed.
bool loadModels(http::Manager& manager, const std::string& url, int loads = kLoads,
                std::size_t size = kModelSize) {
  std::mutex mutex;
  std::condition_variable allEnded;
  int ended = 0;
  bool whole = true;
  for (int i = 0; i < loads; ++i) {
    manager.request(
        [&](const std::shared_ptr<http::IRequest>& request) {
          const bool loaded = request->state() == http::Status::Succeeded && request->takeBody().size() == size;
          std::lock_guard guard(mutex);
          whole = whole && loaded;
          if (++ended == loads) allEnded.notify_all();
        },
        url, "", "", 0, 0, 0, http::RequestMethod::Get);
  }
  std::unique_lock guard(mutex);
  allEnded.wait(guard, [&] { return ended == loads; });
  return whole;
}

// Plain-http loads from a server that closes each connection, against the same loads
// from one that keeps them alive, through one manager with every slot whose network
// thread makes 1000 passes a second.
void BM_HundredLoadsFromAClosingServerAgainstKeepAlive(benchmark::State& state) {
  const Server& s = server();
  if (!s.nginx) return state.SkipWithError("nginx did not start");
  const std::string closing = s.nginx->httpUrl("/closing/model.glb");
  const std::string keptAlive = s.nginx->httpUrl("/model.glb");
  http::Manager manager(s.caText, {http::Manager::kMaxConcurrency, 0, 0}, 1000);
  bool whole = true;
  avatar_bench::timeAgainstAnchor(
      state, [&] { whole = loadModels(manager, closing) && whole; },
      [&] { whole = loadModels(manager, keptAlive) && whole; });
  if (!whole) state.SkipWithError("a load failed");
}
BENCHMARK(BM_HundredLoadsFromAClosingServerAgainstKeepAlive)->Unit(benchmark::kMillisecond)->UseRealTime();

// 64 loads of one host that answers each after 300 ms, through managers with every slot,
// the one sharing slots among hosts against one that starts first in, first out: a
// host alone uses every slot, so both take one round.
void BM_OneHostsLoadsAgainstNoShare(benchmark::State& state) {
  constexpr int kLateLoads = 64;
  const std::string answer = testkit::httpAnswer(200, "", std::string(kModelSize, 'm'));
  auto late = testkit::ScriptedHttpServer::start(1, [&](const testkit::SeenRequest&) {
    return testkit::Answer{{{std::chrono::milliseconds(300), answer}}, testkit::Answer::Then::KeepAlive};
  });
  if (!late) return state.SkipWithError("the loopback server did not start");
  const std::string url = (*late)->url(1, "/model.glb");
  http::Manager shared("", {http::Manager::kMaxConcurrency, 0, 0, true}, 1000);
  http::Manager unshared("", {http::Manager::kMaxConcurrency, 0, 0, false}, 1000);
  bool whole = true;
  avatar_bench::timeAgainstAnchor(
      state, [&] { whole = loadModels(shared, url, kLateLoads) && whole; },
      [&] { whole = loadModels(unshared, url, kLateLoads) && whole; });
  if (!whole) state.SkipWithError("a load failed");
}
BENCHMARK(BM_OneHostsLoadsAgainstNoShare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

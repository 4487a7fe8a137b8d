// The flat interface's block: N moving voices with early reflections and late reverb,
// each spatialised, then one reverb mix-in, per 256-frame block at 48 kHz; against
// zita-convolver doing N 128-tap stereo convolutions. "block_share" is the fraction
// of the 5.33 ms block one iteration takes.
//
// Each block is timed by the thread's processor time. With 64 voices the run then
// times as many blocks of each anchor, one after the other: a one-voice context of
// the same model and zita-convolver with 1 and 64 convolutions:
// "per_voice_share" = (T64 - T1) / 63, "fixed_share" = T1 - per voice (both as
// shares of the block) and "zita_ratio" = the flat per-voice time over
// zita-convolver's. The shares' anchors, timed in the same run: "block_ratio" = the
// 64 voices' block over zita-convolver's 64 convolutions ("zita_block_share"), and
// "fixed_ratio" = the fixed cost over zita-convolver's one-convolution block
// ("zita_one_share").
//
// Models: flatVoices runs reflection model 2 without geometry (the static box);
// flatVoicesModel1 the dynamic room in an uploaded 6 x 4 x 3 m box through the
// context's own ray cast; flatVoicesModel3 propagation in that box.
//
// flatVoicesModel3BesideGeometry: the propagation rig with ray-traced updates, each
// block timed by the wall clock, in stretches of 64 blocks or more alternately with
// and without a host thread that creates and destroys an empty geometry every 3 ms. "p99_share" is the 99th
// percentile of the blocks beside the host thread, "anchor_p99_share" that of the
// blocks without it, and "p99_ratio" the one over the other.
// flatVoicesModel3BesideUpload: the same with a host thread that uploads a rough
// floor of 30,000 triangles as given (not simplified) again and again into a geometry
// of the rig's scene: most of each upload is the triangle hierarchy's build. Its
// blocks are paced to real time.
// flatVoicesModel3BesideUploadOfManyGroups: the same floor in one group per triangle
// (a merged level mesh with a group per object).
#include <benchmark/benchmark.h>
#include <zita-convolver.h>

#include "block_share.h"
#include "flat_rig.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "QuenbyXRAudio.h"
#include "support/test_geometry.h"

namespace {

using flatrig::FlatRig;
using flatrig::kBlock;
using flatrig::kBlockSeconds;
using flatrig::kRate;
constexpr int kAnchorVoices = 64;

// `voices` 128-tap stereo convolutions of zita-convolver.
class ZitaRig {
 public:
  explicit ZitaRig(int voices) {
    std::vector<float> ir(128);
    for (int i = 0; i < 128; ++i) ir[std::size_t(i)] = std::sin(float(i) * 0.05f) * std::exp(-0.03f * float(i));
    for (int v = 0; v < voices; ++v) {
      auto c = std::make_unique<Convproc>();
      if (c->configure(1, 2, 128, kBlock, kBlock, kBlock, 0.0f) != 0) return;
      c->impdata_create(0, 0, 1, ir.data(), 0, 128);
      c->impdata_create(0, 1, 1, ir.data(), 0, 128);
      if (c->start_process(0, SCHED_OTHER) != 0) return;
      convolvers_.push_back(std::move(c));
    }
    ready_ = true;
  }
  ~ZitaRig() {
    for (auto& c : convolvers_) {
      c->stop_process();
      c->cleanup();
    }
  }
  bool ready() const { return ready_; }
  void block() {
    for (auto& c : convolvers_) {
      std::fill_n(c->inpdata(0), kBlock, 0.25f);
      c->process(false);
      benchmark::DoNotOptimize(c->outdata(1));
    }
  }

 private:
  std::vector<std::unique_ptr<Convproc>> convolvers_;
  bool ready_ = false;
};

// The measured rig's block (processor time) is the iteration's time, its share of the
// block "block_share"; at 64 voices the anchors follow.
void runFlat(benchmark::State& state, int model) {
  const int voices = int(state.range(0));
  FlatRig rig(voices, model);
  if (!rig.ready()) {
    state.SkipWithError("no context");
    return;
  }
  const bool anchored = voices == kAnchorVoices;
  std::unique_ptr<FlatRig> one = anchored ? std::make_unique<FlatRig>(1, model) : nullptr;
  std::unique_ptr<ZitaRig> zitaOne = anchored ? std::make_unique<ZitaRig>(1) : nullptr;
  std::unique_ptr<ZitaRig> zitaMany = anchored ? std::make_unique<ZitaRig>(kAnchorVoices) : nullptr;
  if (anchored && (!one->ready() || !zitaOne->ready() || !zitaMany->ready())) {
    state.SkipWithError("no anchor");
    return;
  }
  double many = 0;
  for (auto _ : state) {
    const double start = threadProcessorSeconds();
    rig.block();
    const double seconds = threadProcessorSeconds() - start;
    many += seconds;
    state.SetIterationTime(seconds);
  }
  // The anchors as many blocks each, one after the other, so that each runs warm.
  auto total = [&](auto& anchor) {
    const double start = threadProcessorSeconds();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) anchor.block();
    return threadProcessorSeconds() - start;
  };
  const double single = anchored ? total(*one) : 0, zita1 = anchored ? total(*zitaOne) : 0,
               zita64 = anchored ? total(*zitaMany) : 0;
  state.counters["voices"] = voices;
  if (state.iterations() == 0) return;
  const double n = double(state.iterations());
  state.counters["block_share"] = many / n / kBlockSeconds;
  if (!anchored) return;
  const double perVoice = (many - single) / n / (kAnchorVoices - 1);
  const double zitaPerVoice = (zita64 - zita1) / n / (kAnchorVoices - 1);
  const double fixed = single / n - perVoice;
  state.counters["per_voice_share"] = perVoice / kBlockSeconds;
  state.counters["fixed_share"] = fixed / kBlockSeconds;
  state.counters["zita_ratio"] = zitaPerVoice > 0 ? perVoice / zitaPerVoice : 0.0;
  // The shares' anchors: the 64 convolutions' block and the one convolution's block.
  state.counters["zita_block_share"] = zita64 / n / kBlockSeconds;
  state.counters["block_ratio"] = zita64 > 0 ? many / zita64 : 0.0;
  state.counters["zita_one_share"] = zita1 / n / kBlockSeconds;
  state.counters["fixed_ratio"] = zita1 > 0 ? fixed / (zita1 / n) : 0.0;
}

// A host thread that, while busy, runs its work again and again, `pause` apart; on
// being set idle it first ends the work in hand, so that idle stretches run alone.
class HostLoop {
 public:
  HostLoop(std::function<void()> work, std::chrono::milliseconds pause)
      : work_(std::move(work)), pause_(pause), thread_([this] { run(); }) {}
  ~HostLoop() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  HostLoop(const HostLoop&) = delete;
  HostLoop& operator=(const HostLoop&) = delete;
  // The pieces of work finished so far.
  std::uint64_t finished() const { return finished_.load(); }
  void setBusy(bool busy) {
    std::unique_lock lock(mutex_);
    busy_ = busy;
    changed_.notify_all();
    changed_.wait(lock, [&] { return busy_ || !working_; });
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      if (!busy_) {
        changed_.wait(lock);
        continue;
      }
      working_ = true;
      lock.unlock();
      work_();
      ++finished_;
      lock.lock();
      working_ = false;
      changed_.notify_all();
      changed_.wait_for(lock, pause_, [&] { return stop_ || !busy_; });
    }
  }

  std::function<void()> work_;
  std::chrono::milliseconds pause_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false, working_ = false, stop_ = false;
  std::atomic<std::uint64_t> finished_{0};
  std::thread thread_;
};

// The rig's blocks by the wall clock in stretches, alternately beside the busy host
// and alone: a busy stretch lasts at least 64 blocks and until the host has finished
// a piece of work begun in it, the idle stretch after it as long. Paced blocks start
// a block's duration apart, as an audio thread's do, else they run back to back. The
// 99th percentiles' shares of the block and their ratio.
void runBesideHost(benchmark::State& state, FlatRig& rig, HostLoop& host, bool paced) {
  constexpr benchmark::IterationCount kStretch = 64;
  std::vector<double> beside, alone;
  bool busy = false;
  benchmark::IterationCount inStretch = 0, besideLength = kStretch;
  std::uint64_t finishedBefore = 0;
  auto next = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const bool over = busy ? inStretch >= kStretch && host.finished() > finishedBefore : inStretch >= besideLength;
    if (over) {
      if (busy) besideLength = inStretch;
      busy = !busy;
      host.setBusy(busy);
      finishedBefore = host.finished();
      inStretch = 0;
    }
    const double seconds = secondsOf([&] { rig.block(); });
    state.SetIterationTime(seconds);
    (busy ? beside : alone).push_back(seconds);
    ++inStretch;
    if (!paced) continue;
    next += std::chrono::microseconds(int(1e6 * kBlockSeconds));
    const auto now = std::chrono::steady_clock::now();
    if (now > next) next = now;  // a late block starts the next one at once
    std::this_thread::sleep_until(next);
  }
  host.setBusy(false);
  const double besideShare = p99Share(beside), aloneShare = p99Share(alone);
  state.counters["p99_share"] = besideShare;
  state.counters["anchor_p99_share"] = aloneShare;
  state.counters["p99_ratio"] = aloneShare > 0 ? besideShare / aloneShare : 0.0;
}

void flatVoicesModel3BesideGeometry(benchmark::State& state) {
  FlatRig rig(int(state.range(0)), 3, true);
  if (!rig.ready()) {
    state.SkipWithError("no context");
    return;
  }
  HostLoop host(
      [context = rig.context()] {
        kyxAudioFlatGeometry* geometry = nullptr;
        if (kyxAudio_CreateAudioGeometry(context, &geometry) == 0) kyxAudio_DestroyAudioGeometry(geometry);
      },
      std::chrono::milliseconds(3));
  runBesideHost(state, rig, host, false);
}

// Uploads the rough floor as given (no simplification: all 30,000 triangles stay) on
// the host's thread alone, in the given groups.
int32_t uploadRoughFloor(kyxAudioFlatGeometry* geometry, const TestMesh& floor,
                         const std::vector<kyxAudioMeshGroup>& groups) {
  const kyxAudioFlatSimplificationParameters asGiven{sizeof(kyxAudioFlatSimplificationParameters), 0, 1, 0, 0, 0, 0, 1};
  return kyxAudio_AudioGeometryUploadSimplifiedMeshArrays(
      geometry, floor.positions.data(), 0, floor.vertexCount(), 4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
      floor.triangles.data(), 0, floor.triangles.size(), KYX_AUDIO_SCALAR_UINT32, groups.data(), groups.size(),
      &asGiven);
}

// The rough floor uploaded again and again beside the paced blocks, as one group or
// as one group per triangle.
void runBesideUpload(benchmark::State& state, bool groupPerTriangle) {
  FlatRig rig(int(state.range(0)), 3, true);
  kyxAudioFlatGeometry* geometry = nullptr;
  if (!rig.ready() || kyxAudio_CreateAudioGeometry(rig.context(), &geometry) != 0) {
    state.SkipWithError("no context");
    return;
  }
  const TestMesh floor = roughFloor(30, 20, 150, 100, 0.3f, -1.95f);
  std::vector<kyxAudioMeshGroup> groups{{0, floor.triangleCount(), 0, nullptr}};
  if (groupPerTriangle) {
    groups.clear();
    for (std::uint32_t t = 0; t < floor.triangleCount(); ++t) groups.push_back({3 * t, 1, 0, nullptr});
  }
  if (uploadRoughFloor(geometry, floor, groups) == 0) {
    for (int b = 0; b < int(kRate) / kBlock; ++b) rig.block();  // the scene with the floor settles
    HostLoop host([&] { uploadRoughFloor(geometry, floor, groups); }, std::chrono::milliseconds(0));
    runBesideHost(state, rig, host, true);
  } else {
    state.SkipWithError("the upload failed");
  }
  kyxAudio_DestroyAudioGeometry(geometry);
}

void flatVoicesModel3BesideUpload(benchmark::State& state) { runBesideUpload(state, false); }
void flatVoicesModel3BesideUploadOfManyGroups(benchmark::State& state) { runBesideUpload(state, true); }

void flatVoices(benchmark::State& state) { runFlat(state, 2); }
void flatVoicesModel1(benchmark::State& state) { runFlat(state, 1); }
void flatVoicesModel3(benchmark::State& state) { runFlat(state, 3); }

void zitaVoices(benchmark::State& state) {
  ZitaRig rig(int(state.range(0)));
  if (!rig.ready()) {
    state.SkipWithError("zita-convolver could not start");
    return;
  }
  for (auto _ : state) rig.block();
  setBlockShare(state);
  state.counters["voices"] = double(state.range(0));
}

}  // namespace

BENCHMARK(flatVoices)->Arg(1)->Arg(16)->Arg(64)->UseManualTime();
BENCHMARK(flatVoicesModel1)->Arg(64)->UseManualTime();
BENCHMARK(flatVoicesModel3)->Arg(64)->UseManualTime();
BENCHMARK(flatVoicesModel3BesideGeometry)->Arg(64)->UseManualTime();
BENCHMARK(flatVoicesModel3BesideUpload)->Arg(64)->UseManualTime();
BENCHMARK(flatVoicesModel3BesideUploadOfManyGroups)->Arg(64)->UseManualTime();
BENCHMARK(zitaVoices)->Arg(1)->Arg(16)->Arg(64);

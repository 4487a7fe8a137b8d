// After warm-up the flat interface's block calls allocate nothing on the audio thread:
// counted at the engine's allocation hook, at the global operator new and at malloc
// (a counting replacement in this executable; under a sanitizer its allocator hooks).
// The convolution objects' memory interface allocates through malloc.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "QuenbyXRAudio.h"
#include "direct_renderer/hrtf_data_set.h"
#include "flat_api/flat_context.h"
#include "platform/memory.h"
#include "platform/sanitizers.h"
#include "support/free_port.h"
#include "support/test_geometry.h"

#if KYX_ADDRESS_SANITIZER || KYX_THREAD_SANITIZER
#define KYX_COUNT_WITH_SANITIZER_HOOKS 1
// The sanitizer runtimes' allocator hooks (not declared in this compiler's headers).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

std::atomic<bool> gCounting{false};
std::atomic<pthread_t> gAudioThread;
std::atomic<long> gOperatorNew{0}, gMalloc{0}, gEngineHook{0};

bool onAudioThread() {
  return gCounting.load(std::memory_order_acquire) &&
         pthread_equal(pthread_self(), gAudioThread.load(std::memory_order_relaxed));
}
void note(std::atomic<long>& counter) {
  if (onAudioThread()) counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Blocks of these operators come from malloc and go back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t bytes) {
  note(gOperatorNew);
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return ::operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  note(gOperatorNew);
  return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return ::operator new(bytes, tag); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  note(gOperatorNew);
  void* p = nullptr;
  if (posix_memalign(&p, std::max(sizeof(void*), std::size_t(alignment)), bytes ? bytes : 1) == 0) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) { return ::operator new(bytes, alignment); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

#ifdef KYX_COUNT_WITH_SANITIZER_HOOKS
namespace {
void countedBySanitizer(const volatile void*, std::size_t) { note(gMalloc); }
void freedBySanitizer(const volatile void*) {}
[[maybe_unused]] const int gSanitizerHooks = __sanitizer_install_malloc_and_free_hooks(countedBySanitizer, freedBySanitizer);
}  // namespace
#else
// malloc and its relatives, counted and forwarded to the C library's. While the
// C library's functions are being looked up, a small static arena serves.
namespace {
using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using FreeFn = void (*)(void*);
using MemalignFn = void* (*)(std::size_t, std::size_t);
MallocFn realMalloc;
CallocFn realCalloc;
ReallocFn realRealloc;
FreeFn realFree;
MemalignFn realMemalign;
alignas(64) unsigned char gArena[1 << 16];
std::size_t gArenaUsed = 0;
bool gLookingUp = false;

bool inArena(const void* p) { return p >= gArena && p < gArena + sizeof gArena; }
void* fromArena(std::size_t bytes) {
  const std::size_t start = (gArenaUsed + 63) & ~std::size_t(63);
  if (start + bytes > sizeof gArena) return nullptr;
  gArenaUsed = start + bytes;
  return gArena + start;
}
bool lookUp() {
  if (realMalloc) return true;
  if (gLookingUp) return false;
  gLookingUp = true;
  realMalloc = reinterpret_cast<MallocFn>(dlsym(RTLD_NEXT, "malloc"));
  realCalloc = reinterpret_cast<CallocFn>(dlsym(RTLD_NEXT, "calloc"));
  realRealloc = reinterpret_cast<ReallocFn>(dlsym(RTLD_NEXT, "realloc"));
  realFree = reinterpret_cast<FreeFn>(dlsym(RTLD_NEXT, "free"));
  realMemalign = reinterpret_cast<MemalignFn>(dlsym(RTLD_NEXT, "memalign"));
  gLookingUp = false;
  return realMalloc != nullptr;
}
}  // namespace

extern "C" {
void* malloc(std::size_t bytes) {
  if (!lookUp()) return fromArena(bytes);
  note(gMalloc);
  return realMalloc(bytes);
}
void* calloc(std::size_t count, std::size_t size) {
  if (!lookUp()) {
    void* p = fromArena(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
  }
  note(gMalloc);
  return realCalloc(count, size);
}
void* realloc(void* p, std::size_t bytes) {
  if (!lookUp() || inArena(p)) {
    void* q = lookUp() ? realMalloc(bytes) : fromArena(bytes);
    if (q && p) std::memcpy(q, p, std::min<std::size_t>(bytes, std::size_t(gArena + sizeof gArena - static_cast<unsigned char*>(p))));
    return q;
  }
  note(gMalloc);
  return realRealloc(p, bytes);
}
void free(void* p) {
  if (!p || inArena(p)) return;
  if (lookUp()) realFree(p);
}
void* memalign(std::size_t alignment, std::size_t bytes) {
  if (!lookUp()) return fromArena(bytes);
  note(gMalloc);
  return realMemalign(alignment, bytes);
}
void* aligned_alloc(std::size_t alignment, std::size_t bytes) { return memalign(alignment, bytes); }
int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
  void* p = memalign(alignment, bytes);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}
#endif

namespace {

constexpr int kVoices = 8;
constexpr int kAllocBlock = 256;

// Counts the engine hook's allocations while installed: from before a context starts
// its threads until after they end, since they call the hook.
class CountingEngineHook {
 public:
  CountingEngineHook() : previous_(kyxa::allocate) {
    previousHook = previous_;
    kyxa::allocate = [](std::uint64_t bytes) -> void* {
      note(gEngineHook);
      return previousHook(bytes);
    };
  }
  ~CountingEngineHook() { kyxa::allocate = previous_; }

 private:
  static inline kyxa::AllocateHook previousHook = nullptr;
  kyxa::AllocateHook previous_;
};

// Counts the allocations of one thread for one scope (the engine hook's while a
// CountingEngineHook is installed).
class Counting {
 public:
  explicit Counting(pthread_t audioThread = pthread_self()) {
    gEngineHook = gOperatorNew = gMalloc = 0;
    gAudioThread = audioThread;
    gCounting = true;
  }
  ~Counting() { gCounting = false; }
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;
};

// Renders blocks on a thread of its own, the audio thread, while the test's thread
// plays the host and changes settings between the runs.
class AudioLoop {
 public:
  explicit AudioLoop(std::function<void()> block) : block_(std::move(block)), thread_([this] { run(); }) {}
  ~AudioLoop() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  AudioLoop(const AudioLoop&) = delete;
  AudioLoop& operator=(const AudioLoop&) = delete;

  pthread_t thread() { return thread_.native_handle(); }
  // Renders `blocks` blocks, the first after `first` ran on the audio thread, and waits.
  void render(int blocks, const std::function<void()>* first = nullptr) {
    std::unique_lock<std::mutex> lock(mutex_);
    blocks_ = blocks;
    first_ = first;
    wake_.notify_all();
    done_.wait(lock, [this] { return blocks_ == 0; });
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || blocks_ > 0; });
      if (quit_) return;
      if (first_) (*first_)();
      for (; blocks_ > 0; --blocks_) block_();
      done_.notify_all();
    }
  }

  std::function<void()> block_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  int blocks_ = 0;
  const std::function<void()>* first_ = nullptr;
  bool quit_ = false;
  std::thread thread_;
};

// One reflection model, with or without an uploaded room.
struct Model {
  const char* name;
  std::uint32_t model;
  bool geometry;
};

std::ostream& operator<<(std::ostream& out, const Model& m) { return out << m.name; }

const Model kModels[] = {{"Model0", 0, false}, {"Model1", 1, false}, {"Model1WithGeometry", 1, true},
                         {"Model2", 2, false}, {"Model2WithGeometry", 2, true}, {"Model3", 3, false},
                         {"Model3WithGeometry", 3, true}};

// A context of kVoices voices in one reflection model, with or without an uploaded room.
class FlatRig {
 public:
  // reflectionsAndReverb: switches 2 and 3 on before anything renders.
  void open(const Model& m, bool reflectionsAndReverb) {
    hook_.emplace();
    const kyxAudioFlatConfiguration configuration{20, kVoices, 48000, kAllocBlock, 0};
    ASSERT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
    if (reflectionsAndReverb) {
      ASSERT_EQ(kyxAudio_Enable(context, 2, 1), 0);
      ASSERT_EQ(kyxAudio_Enable(context, 3, 1), 0);
    }
    if (m.geometry) {
      const float lo[3] = {-3, -2, -1.5f}, hi[3] = {3, 2, 1.5f};
      const TestMesh room = shoebox(lo, hi);
      ASSERT_EQ(kyxAudio_CreateAudioMaterial(context, &material), 0);
      ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, &geometry), 0);
      const kyxAudioMeshGroup group{0, room.triangleCount(), 0, material};
      ASSERT_EQ(kyxAudio_AudioGeometryUploadMeshArrays(geometry, room.positions.data(), 0, room.vertexCount(),
                                                       4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                       room.triangles.data(), 0, room.triangles.size(),
                                                       KYX_AUDIO_SCALAR_UINT32, &group, 1),
                0);
    }
    ASSERT_EQ(kyxAudio_SetReflectionModel(context, m.model), 0);
    if (m.model == 1 && m.geometry) {
      for (int i = 0; i < 10; ++i) ASSERT_EQ(kyxAudio_UpdateRoomModelBlockingNonRealTime(context, 0.1f), 0);
    }
  }
  void close() {
    if (geometry) kyxAudio_DestroyAudioGeometry(geometry);
    if (material) kyxAudio_DestroyAudioMaterial(material);
    if (context) kyxAudio_DestroyContext(context);
    geometry = nullptr;
    material = nullptr;
    context = nullptr;
    hook_.reset();
  }
  // One block of every voice and the mix-in.
  void frame() {
    for (int v = 0; v < kVoices; ++v) {
      uint32_t status = 0;
      ASSERT_EQ(kyxAudio_SpatializeMonoSourceLR(context, v, &status, left.data(), right.data(), input.data()), 0);
    }
    uint32_t status = 0;
    ASSERT_EQ(kyxAudio_MixInSharedReverbLR(context, &status, left.data(), right.data()), 0);
  }

  kyxAudioFlatContext* context = nullptr;
  kyxAudioMaterial material = nullptr;
  kyxAudioFlatGeometry* geometry = nullptr;
  std::vector<float> left = std::vector<float>(kAllocBlock), right = std::vector<float>(kAllocBlock),
                     input = std::vector<float>(kAllocBlock, 0.25f);

 private:
  std::optional<CountingEngineHook> hook_;
};

class AudioThread : public ::testing::TestWithParam<Model>, protected FlatRig {
 protected:
  void SetUp() override { open(GetParam(), true); }
  void TearDown() override { close(); }
};

TEST_P(AudioThread, BlocksAndTheReverbSwitchAllocateNothingAfterWarmUp) {
  for (int v = 0; v < kVoices; ++v)
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, v, float(v % 3) - 1, 0.5f, -1.0f - float(v) * 0.3f), 0);
  for (int b = 0; b < 40; ++b) frame();

  {
    Counting counting;
    for (int b = 0; b < 40; ++b) {
      if (b == 10) {
        ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 2, 0, -3), 0);
      }
      if (b == 20) {
        ASSERT_EQ(kyxAudio_Enable(context, 3, 0), 0);
        ASSERT_EQ(kyxAudio_Enable(context, 3, 1), 0);
      }
      frame();
    }
  }
  EXPECT_EQ(gEngineHook.load(), 0);
  EXPECT_EQ(gOperatorNew.load(), 0);
  EXPECT_EQ(gMalloc.load(), 0);
}

// The built-in set with curves of half the length: selecting it changes the size
// of every voice's minimum-phase transform.
kyxAudioHRTFDataSet shortCurveSet() {
  const KyxHQ::HRTFDataSet& builtin = KyxHQ::builtinHRTFDataSet();
  kyxAudioHRTFDataSet s{};
  s.symmetric = builtin.symmetric;
  s.sampleRate = builtin.sampleRate;
  s.shOrder = builtin.shOrder;
  s.shLength = builtin.shLength / 2;
  s.minElevation = builtin.minElevation;
  s.maxElevation = builtin.maxElevation;
  s.ringCount = builtin.ringCount;
  s.ringSizes = builtin.ringSizes;
  s.responses = builtin.responses;
  s.delays = builtin.delays;
  s.shData = builtin.shData;
  s.ringElevations = builtin.ringElevations;
  return s;
}

// Half the voices within the near-field distance, half beyond it, all around the
// listener; the host walks every interpolation type, radius 0 and 0.5 m and three
// near-field distances, switches the set, toggles the reflections and the reverb
// (each toggle queues a profiler message) and restarts the profiler (on, with no
// peer) between runs of blocks on the audio thread, where the engine's plug-in road
// also sets radii.
TEST_P(AudioThread, HostChangesOfRadiusTypeNearFieldAndSetAllocateNothingOnTheAudioThread) {
  ASSERT_EQ(kyxAudio_SetProfilerPort(context, freeUdpPort()), 0);
  ASSERT_EQ(kyxAudio_SetProfilerEnabled(context, 1), 0);
  for (int v = 0; v < kVoices; ++v) {
    const float a = float(v) * 0.785f, d = v % 2 == 0 ? 0.3f + 0.1f * float(v) : 2.0f + float(v) * 0.25f;
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, v, d * std::sin(a), v % 3 == 0 ? 0.2f : 0.0f, -d * std::cos(a)), 0);
  }
  const kyxAudioHRTFDataSet shortCurves = shortCurveSet();
  std::int32_t shortIndex = -1;
  ASSERT_EQ(kyxAudio_RegisterHRTFDataSet(context, &shortCurves, &shortIndex), 0);

  AudioLoop loop([this] { frame(); });
  loop.render(40);
  const std::function<void()> pluginRadius = [this] { kyxAudio_SetAudioSourceRadius(context, 1, 0.25f); };
  {
    Counting counting(loop.thread());
    int run = 0;
    for (std::int32_t type = 0; type <= 5; ++type) {
      ASSERT_EQ(kyxAudio_SetHRTFInterpolationMode(context, type, type % 2), 0);
      for (const float radius : {0.0f, 0.5f}) {
        for (int v = 0; v < kVoices; ++v) ASSERT_EQ(kyxAudio_SetAudioSourceRadius(context, v, radius), 0);
        for (const float nearField : {1.0f, 0.0f, 2.5f}) {
          for (int v = 0; v < kVoices; ++v) ASSERT_EQ(kyxAudio_SetNearFieldDistance(context, v, nearField), 0);
          ++run;
          ASSERT_EQ(kyxAudio_SetHRTFDataSetIndex(context, run % 4 == 0 ? shortIndex : 0), 0);
          ASSERT_EQ(kyxAudio_Enable(context, 2, run / 2 % 2), 0);
          ASSERT_EQ(kyxAudio_Enable(context, 3, run % 2), 0);
          if (run % 3 == 0) {
            ASSERT_EQ(kyxAudio_SetProfilerEnabled(context, 0), 0);
            ASSERT_EQ(kyxAudio_SetProfilerEnabled(context, 1), 0);
          }
          loop.render(6, run % 5 == 0 ? &pluginRadius : nullptr);
        }
      }
    }
  }
  EXPECT_EQ(gEngineHook.load(), 0);
  EXPECT_EQ(gOperatorNew.load(), 0);
  EXPECT_EQ(gMalloc.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Models, AudioThread, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model>& info) { return std::string(info.param.name); });

// A setting a host may change while a context renders: `before` (may be null) runs
// before the warm-up, `after` once it is over.
struct HostSetting {
  const char* name;
  std::int32_t (*before)(kyxAudioFlatContext*);
  std::int32_t (*after)(kyxAudioFlatContext*);
};

std::ostream& operator<<(std::ostream& out, const HostSetting& s) { return out << s.name; }

std::int32_t enable(kyxAudioFlatContext* c, std::int32_t index) { return kyxAudio_Enable(c, index, 1); }

const HostSetting kHostSettings[] = {
    {"Stored1", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 1); }},
    {"Reflections", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 2); }},
    {"Reverb", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 3); }},
    {"ReflectionsAndReverb", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 2) | enable(c, 3); }},
    {"Jitter", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 4); }},
    {"Counters", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 5); }},
    {"Stored7", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 7); }},
    {"Diffraction", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 8); }},
    {"RayTraced", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 9); }},
    {"DistanceGains", [](kyxAudioFlatContext* c) { return kyxAudio_Enable(c, 10, 0); },
     [](kyxAudioFlatContext* c) { return enable(c, 10); }},
    {"NearFieldShelf", nullptr, [](kyxAudioFlatContext* c) { return enable(c, 11); }},
    {"DynamicRoom", nullptr, [](kyxAudioFlatContext* c) { return kyxAudio_SetReflectionModel(c, 1); }},
    {"AmbisonicOutput", nullptr,
     [](kyxAudioFlatContext* c) { return kyxAudio_SetRenderMode(c, KYX_AUDIO_FLAT_RENDER_AMBISONIC); }},
};

class SettingAfterWarmUp : public ::testing::TestWithParam<std::tuple<Model, HostSetting>>, protected FlatRig {
 protected:
  void SetUp() override { open(std::get<0>(GetParam()), false); }
  void TearDown() override { close(); }
};

// Every switch starts as created; the host turns one setting on once the audio thread
// has rendered, as a host does when the listener enters a room, and the blocks that
// follow allocate nothing.
TEST_P(SettingAfterWarmUp, AllocatesNothingOnTheAudioThread) {
  const HostSetting& setting = std::get<1>(GetParam());
  if (setting.before) {
    ASSERT_EQ(setting.before(context), 0);
  }
  for (int v = 0; v < kVoices; ++v)
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, v, float(v % 3) - 1, 0.5f, -1.0f - float(v) * 0.3f), 0);
  AudioLoop loop([this] { frame(); });
  loop.render(40);
  {
    Counting counting(loop.thread());
    ASSERT_EQ(setting.after(context), 0);
    loop.render(50);
  }
  EXPECT_EQ(gEngineHook.load(), 0);
  EXPECT_EQ(gOperatorNew.load(), 0);
  EXPECT_EQ(gMalloc.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SettingAfterWarmUp, ::testing::Combine(::testing::ValuesIn(kModels), ::testing::ValuesIn(kHostSettings)),
    [](const ::testing::TestParamInfo<std::tuple<Model, HostSetting>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace

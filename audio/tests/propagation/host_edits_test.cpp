#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene_result.h"
#include "support/test_geometry.h"

namespace {

using kyxa::GeometricAudioContext;

constexpr std::int32_t kUpdateInterval = 20;
constexpr std::int32_t kUpdateBudget = 13;
constexpr kyxAudioContextFlags kNoRendering = 0x20000;
constexpr kyxAudioSceneResultFlags kStatisticsAndPairs = 0x1 | 0x2;
constexpr std::uint32_t kEnabled = 0x1, kShape = 0x2, kDirectIR = 0x200;
constexpr int kStamped = 3;
constexpr int kUpdates = 200;
// On a busy machine the other threads may run seldom: the updates go on, up to this many,
// until every case a test counts has met them.
constexpr std::uint32_t kMostUpdates = 100 * kUpdates;

// Update k hears the first (k mod 3) + 1 stamped sources, each with sound power k,
// and the probe, whose power stays: a result half's pairs (by their sources' power)
// and its statistics (by the source entries taken) name the update that wrote them.
std::uint64_t heardSources(std::uint32_t stamp) { return stamp % kStamped + 2; }
constexpr float kProbePower = 0.5f;

// A shoebox room of one material with the probe and three stamped sources in it, one
// of them sized by an attached mesh, a sphere object, and a result that records
// statistics and the pairs' responses. The host thread of the test edits these while
// another thread runs the updates and a third reads the result.
struct HostEditsTest : ::testing::Test {
  HostEditsTest() {
    context.setPropertyf(kUpdateInterval, 0.0f);  // every update not in flight is full
    context.setPropertyf(kUpdateBudget, 0.002f);   // short stages, many of them
    kyxAudioContextFlags flags = 0;
    context.getFlags(&flags);
    context.setFlags(flags | kNoRendering);  // the result's pairs are still filled
    listener = context.createListener(nullptr);
    place(listener->transform.columns[3], 1.5f, 1.5f, 1.5f);
    scene->listeners.push_back(listener);
    probe = context.createSource(nullptr);
    probe->flags |= kDirectIR;
    probe->soundPower = kProbePower;
    place(probe->transform.columns[3], 4.5f, 1.5f, 3.0f);
    scene->sources.push_back(probe);
    for (int s = 0; s < kStamped; ++s) {
      stamped[s] = context.createSource(nullptr);
      place(stamped[s]->transform.columns[3], 4.0f, 1.0f + 0.5f * float(s), 1.0f);
      scene->sources.push_back(stamped[s]);
    }
    material = context.createMaterial();
    room = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    emitter = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
    EXPECT_TRUE(uploadRoom(6.0f));
    EXPECT_TRUE(uploadEmitter(0.2f));
    EXPECT_EQ(kyxa::kyxAudio_GeometryUploadSphere(sphere, 0, 0, 0, 0.3f), 0);
    stamped[0]->geometry = emitter;
    stamped[0]->flags |= kShape;
    for (kyxAudioGeometry_* geometry : {room, sphere}) {
      kyxAudioObject_* object = context.createObject(nullptr);
      object->geometry = geometry;
      scene->objects.push_back(object);
    }
    place(scene->objects[1]->transform.columns[3], 3.0f, 1.5f, 2.0f);
    EXPECT_EQ(kyxa::kyxAudio_CreateSceneResult(&result), 0);
    EXPECT_EQ(kyxa::kyxAudio_SceneResultSetFlags(result, kStatisticsAndPairs), 0);
    EXPECT_EQ(kyxa::kyxAudio_SceneSetResult(scene, result), 0);
  }
  ~HostEditsTest() override {
    context.finishSceneUpdate(scene);
    kyxa::kyxAudio_DestroySceneResult(result);
  }

  static void place(float column[4], float x, float y, float z) {
    column[0] = x;
    column[1] = y;
    column[2] = z;
  }
  bool upload(kyxAudioGeometry_* geometry, const TestMesh& shape) {
    const kyxAudioMeshGroup group{0, shape.triangleCount(), 0, material};
    kyxAudioMesh mesh{};
    mesh.vertices = {shape.positions.data(), 0, shape.vertexCount(), 4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32};
    mesh.indices = {shape.triangles.data(), 0, shape.triangles.size(), KYX_AUDIO_SCALAR_UINT32};
    mesh.groups = &group;
    mesh.groupCount = 1;
    return kyxa::kyxAudio_GeometryUploadMesh(geometry, &mesh, nullptr) == 0;
  }
  bool uploadRoom(float length) {
    const float lo[3] = {0, 0, 0}, hi[3] = {length, 3, 4};
    return upload(room, shoebox(lo, hi));
  }
  bool uploadEmitter(float size) {
    const float lo[3] = {-size, -size, -size}, hi[3] = {size, size, size};
    return upload(emitter, closedBox(lo, hi, 1));
  }
  void stampUpdate(std::uint32_t stamp) {
    for (int s = 0; s < kStamped; ++s) {
      stamped[s]->soundPower = float(stamp);
      if (std::uint64_t(s) + 2 <= heardSources(stamp)) {
        stamped[s]->flags.fetch_or(kEnabled);
      } else {
        stamped[s]->flags.fetch_and(~kEnabled);
      }
    }
  }

  // Under the result's lock: the read half's pairs, bands and statistics come from
  // the update that its stamped pairs name. Answers what does not, or nothing.
  std::string mixedReadHalf() {
    kyxa::kyxAudio_SceneResultLock(result);
    const kyxa::SceneResultHalf& half = result->readHalf();
    std::string mixed;
    float stamp = 0.0f;
    for (std::uint64_t p = 0; p < half.readablePairs && mixed.empty(); ++p) {
      const kyxa::ScenePairResult& pair = half.pairs[p];
      if (pair.response.bandCount != half.bands.size()) mixed = "a pair's bands differ from the half's";
      if (pair.source == probe) continue;
      if (stamp == 0.0f) stamp = pair.sourcePower;
      if (pair.sourcePower != stamp) mixed = "pairs of two updates";
    }
    if (mixed.empty() && stamp != 0.0f) {
      const std::uint64_t heard = heardSources(std::uint32_t(stamp));
      if (half.readablePairs != heard) mixed = "a pair count of another update";
      if (half.counts[3] != heard) mixed = "source entries of another update";
      if (half.bands.size() != context.settings().bands.size()) mixed = "bands of another setting";
      if (!(half.asyncDuration > 0.0f) || !(half.syncDuration > 0.0f)) mixed = "a half without its times";
    }
    kyxa::kyxAudio_SceneResultUnlock(result);
    return mixed;
  }

  GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioListener_* listener;
  kyxAudioSource2_* probe;
  kyxAudioSource2_* stamped[kStamped];
  kyxAudioMaterial_* material;
  kyxAudioGeometry_* room;
  kyxAudioGeometry_* emitter;
  kyxAudioGeometry_* sphere;
  kyxAudioSceneResult_* result = nullptr;
};

// A C++ host uploads meshes and spheres, edits the room's material and reads the
// probe's direct response from its own thread while another thread runs asynchronous
// updates (every tenth one synchronous) and a third reads the scene result.
TEST_F(HostEditsTest, EditsBesideAsynchronousUpdatesLeaveEveryReadHalfWhole) {
  std::atomic<bool> updating{true};
  std::atomic<int> edits{0}, reads{0};
  std::mutex firstFault;
  std::string fault;
  std::thread host([&] {
    float directGains[8], directHarmonics[8 * 16];
    kyxAudioSourceDirectIR direct{directGains, 8, directHarmonics, 8 * 16, 0, 0, 0};
    for (int i = 0; updating; ++i) {
      EXPECT_TRUE(uploadRoom(i % 2 ? 6.5f : 6.0f));
      EXPECT_TRUE(uploadEmitter(i % 2 ? 0.25f : 0.2f));
      EXPECT_EQ(kyxa::kyxAudio_GeometryUploadSphere(sphere, 0, 0, 0, i % 2 ? 0.4f : 0.3f), 0);
      EXPECT_EQ(kyxa::kyxAudio_MaterialSetFrequency(material, 0, 1000.0f, i % 2 ? 0.3f : 0.1f), 0);
      EXPECT_EQ(kyxa::kyxAudio_MaterialSetFrequency(material, 1, 500.0f, i % 2 ? 0.05f : 0.0f), 0);
      EXPECT_EQ(kyxa::kyxAudio_SourceGetDirectIR(probe, listener, &direct), 0);
      ++edits;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  std::thread reader([&] {
    while (updating) {
      const std::string mixed = mixedReadHalf();
      ++reads;
      std::this_thread::yield();
      if (mixed.empty()) continue;
      const std::lock_guard<std::mutex> lock(firstFault);
      if (fault.empty()) fault = mixed;
    }
  });
  std::uint32_t full = 0, quickInFlight = 0;
  const auto everyCaseMet = [&] { return full > 20 && quickInFlight > 10 && edits.load() > 10 && reads.load() > 50; };
  for (std::uint32_t k = 1; k <= kUpdates || (!everyCaseMet() && k <= kMostUpdates); ++k) {
    stampUpdate(k);
    const bool inFlight = scene->update.inFlight.load() != 0;
    const std::uint32_t before = scene->update.lastFullUpdate;
    const bool synchronous = k % 10 == 0;
    EXPECT_EQ(synchronous ? kyxa::kyxAudio_SceneUpdate(scene, 0.01f) : kyxa::kyxAudio_SceneUpdateAsync(scene, 0.01f), 0);
    if (scene->update.lastFullUpdate != before) ++full;
    if (inFlight && !synchronous) ++quickInFlight;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  context.finishSceneUpdate(scene);
  updating = false;
  host.join();
  reader.join();
  EXPECT_EQ(fault, "");
  // The run met every case: full and quick updates, edits and reads between them.
  EXPECT_GT(full, 20u);
  EXPECT_GT(quickInFlight, 10u);
  EXPECT_GT(edits.load(), 10);
  EXPECT_GT(reads.load(), 50);
  EXPECT_EQ(mixedReadHalf(), "");
}

// A host sets the result's flags from its own thread while another thread runs
// asynchronous updates: readers see whole flag words, and the flags the host set
// last are the ones the following updates write under.
TEST_F(HostEditsTest, FlagsSetBesideAsynchronousUpdatesReachTheUpdatesThatFollow) {
  constexpr kyxAudioSceneResultFlags kStatistics = 0x1;
  std::atomic<bool> updating{true};
  std::atomic<int> sets{0};
  std::thread host([&] {
    for (int i = 0; updating; ++i) {
      EXPECT_EQ(kyxa::kyxAudio_SceneResultSetFlag(result, kStatistics, i % 2), 0);
      kyxAudioSceneResultFlags flags = 0;
      EXPECT_EQ(kyxa::kyxAudio_SceneResultGetFlags(result, &flags), 0);
      EXPECT_EQ(flags & ~kStatistics, kStatisticsAndPairs & ~kStatistics);
      ++sets;
      std::this_thread::yield();
    }
    EXPECT_EQ(kyxa::kyxAudio_SceneResultSetFlags(result, kStatisticsAndPairs), 0);
  });
  std::uint32_t k = 1;
  for (; k <= kUpdates || (sets.load() <= 50 && k <= kMostUpdates); ++k) {
    stampUpdate(k);
    EXPECT_EQ(kyxa::kyxAudio_SceneUpdateAsync(scene, 0.01f), 0);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  updating = false;
  host.join();
  context.finishSceneUpdate(scene);
  EXPECT_GT(sets.load(), 50);
  // No stage runs now: clear what statistics wrote, then two updates write both halves.
  for (kyxa::SceneResultHalf& half : result->halves) {
    half.counts[3] = 0;
    half.asyncDuration = 0.0f;
  }
  for (const std::uint32_t end = k + 2; k < end; ++k) {
    stampUpdate(k);
    ASSERT_EQ(kyxa::kyxAudio_SceneUpdate(scene, 0.01f), 0);
    kyxAudioSceneResultFlags flags = 0;
    EXPECT_EQ(kyxa::kyxAudio_SceneResultGetFlags(result, &flags), 0);
    EXPECT_EQ(flags, kStatisticsAndPairs);
    EXPECT_EQ(result->readHalf().counts[3], heardSources(k)) << k;
    EXPECT_GT(result->readHalf().asyncDuration, 0.0f) << k;
  }
}

}  // namespace

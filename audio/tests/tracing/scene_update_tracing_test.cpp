#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <thread>
#include <vector>

#include "geometric/scene_result.h"
#include "hrtf/hrtf_test_support.h"
#include "object_api/api_support.h"
#include "tracing/decay_fit.h"
#include "tracing/meshed_scene.h"

namespace {

using namespace kyxa;

// The meshed scene with one source.
struct TracedRoom : kyxa::testing::MeshedScene {
  TracedRoom() : source(addSource({0.0f, 0.0f, 0.0f})) {}

  void place(kyxAudioListener_* at, const float (&p)[3]) { MeshedScene::place(at->transform, p); }
  void place(kyxAudioSource2_* at, const float (&p)[3]) { MeshedScene::place(at->transform, p); }

  // The 10 x 7 x 3 m box room, listener and source 3 m apart away from the walls,
  // both following paths up to 1.5 s.
  void boxRoom() {
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    ASSERT_NE(addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
    place(listener, {3.5f, 3.0f, 1.4f});
    place(source, {6.5f, 3.0f, 1.6f});
    listener->scalars[1] = source->scalars[1] = 1.5f;
  }
  // A closed wall 0.2 m thick and 2 m high, with its edges, between listener and
  // source, 1.5 m on either side.
  void wallBetween() {
    const float lo[3] = {5.0f, -20.0f, 0.0f}, hi[3] = {5.2f, 20.0f, 2.0f};
    ASSERT_NE(addMesh(closedBox(lo, hi, 1), 0.3f, true), nullptr);
    place(listener, {3.5f, 0.0f, 1.0f});
    place(source, {6.7f, 0.0f, 1.0f});
  }

  kyxAudioSource2_* source;
};

// The same, as a test fixture.
struct TracedScene : ::testing::Test, TracedRoom {};

// The band energy of a group's energy response from the bin holding `from` seconds on.
double energyAfter(const EnergyResponse& response, int band, float from) {
  const double binSeconds = double(response.samplesPerBin) / double(response.fineRate);
  double sum = 0.0;
  for (std::uint32_t j = 0; j < response.coarseUsed; ++j)
    if ((j + 1) * binSeconds > from) sum += response.coarse[std::uint64_t(j) * response.coarseFloats() + band];
  return sum;
}

TEST_F(TracedScene, FullUpdatesTraceTheBoxRoomIntoTheListenersGroup) {
  boxRoom();
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  const SourceGroup* traced = group();
  ASSERT_NE(traced, nullptr);
  // Reflections long after the direct sound (3 m, 9 ms) and the first wall echoes.
  for (int b = 0; b < 4; ++b) {
    EXPECT_GT(energyAfter(traced->response, b, 0.1f), 0.0) << b;
    EXPECT_GT(energyAfter(traced->response, b, 0.0f), 2.0 * energyAfter(traced->response, b, 0.1f)) << b;
  }
  EXPECT_GE(traced->response.pathMap.size(), 6u);  // at least the six walls' first reflections
  EXPECT_GT(state().traceTime, 0.0f);
  // The publish side's snapshot is not the one the tracer wrote its estimates into.
  ASSERT_EQ(state().update.listeners.size(), 1u);
  EXPECT_NE(state().update.listeners.data(), state().publish.listeners.data());
}

TEST_F(TracedScene, TracingOffEmptiesTheGroupsEnergy) {
  boxRoom();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  ASSERT_GT(energyAfter(group()->response, 0, 0.0f), 0.0);
  context.currentParameters().flags &= ~0x4000000u;
  ASSERT_TRUE(context.updateScene(0.1, scene));
  EXPECT_EQ(energyAfter(group()->response, 0, 0.0f), 0.0);
}

// The box room made through the context's records, traced by the update stage on
// one and on two workers: once the group follows paths for the whole 1.5 s, its
// energy decays at Eyring's rate for the room and the scene's air in every band,
// nearer to it than to Sabine's. Eyring's formula takes every path length to be the
// mean free path; their spread in this flat room lengthens the decay, the more the
// higher the absorption (about 7 % at alpha 0.3, 11 to 15 % at 0.5 as the walks'
// random draws fall, the same as in the analytic box), hence the wider bound at 0.5.
TEST_F(TracedScene, BoxRoomDecaysAtEyringsRate) {
  struct Case {
    float absorption;
    std::uint64_t workers;
    double tolerance;
  };
  for (const Case c : {Case{0.3f, 1, 0.1}, Case{0.5f, 1, 0.16}, Case{0.3f, 2, 0.1}, Case{0.5f, 2, 0.16}}) {
    kyxa::testing::MeshedScene room;
    room.context.currentParameters().tracingThreadCount = c.workers;
    room.context.currentParameters().value0 = 4.0f;
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    ASSERT_NE(room.addMesh(shoebox(lo, hi), c.absorption, false), nullptr);
    MeshedScene::place(room.listener->transform, {3.5f, 3.0f, 1.4f});
    kyxAudioSource2_* at = room.addSource({6.5f, 3.0f, 1.6f});
    room.listener->scalars[1] = at->scalars[1] = 1.5f;
    int updates = 0;
    for (; updates < 200; ++updates) {
      ASSERT_TRUE(room.context.updateScene(0.1, room.scene));
      const auto& sources = room.state().update.virtualSources;
      if (!sources.empty() && sources[0].maximumDelay >= 1.5f) break;
    }
    ASSERT_LT(updates, 200);
    ASSERT_TRUE(room.context.updateScene(0.1, room.scene));  // one more update traced to the full delay
    const SourceGroup* traced = room.group();
    ASSERT_NE(traced, nullptr);
    const PropagationMedium* air = room.state().update.medium;
    ASSERT_NE(air, nullptr);
    for (int band = 0; band < 4; ++band) {
      const auto expected = kyxa::testing::boxRoomTimes(hi, c.absorption, -air->attenuation[band]);
      const double t = kyxa::testing::reverberationTime(traced->response, band);
      EXPECT_NEAR(t, expected.eyring, c.tolerance * expected.eyring) << "alpha " << c.absorption << " W " << c.workers << " band " << band;
      if (c.absorption == 0.5f) {
        EXPECT_LT(std::fabs(t - expected.eyring), std::fabs(t - expected.sabine)) << band;
      }
    }
  }
}

// Two sources 2 m apart in the box room, in line with the listener (so that they
// join), traced as one group and as two: each reflection path of the group (its
// walls in order) arrives between the times the two groups give it, as a mix of the
// members' arrivals. A group traced from the origin (the room's corner, 9.27 m from
// the listener, where the members are 4 and 6 m away) could bring none of the paths
// that arrive before 27 ms.
TEST(GroupedSources, ReflectionsOfAGroupArriveAsItsMembersDo) {
  std::map<std::uint32_t, std::vector<float>> times[2];  // by path, each group's mean arrival
  for (const bool grouped : {false, true}) {
    kyxa::testing::MeshedScene room;
    if (!grouped) room.context.currentParameters().flags &= ~0x100u;
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    ASSERT_NE(room.addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
    kyxa::testing::MeshedScene::place(room.listener->transform, {8.5f, 3.5f, 1.2f});
    room.addSource({4.5f, 3.5f, 1.5f});
    room.addSource({2.5f, 3.5f, 1.5f});
    room.listener->scalars[1] = 0.1f;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(room.context.updateScene(0.1, room.scene));
    const auto& groups = room.state().update.activeGroups;
    ASSERT_EQ(groups.size(), grouped ? 1u : 2u);
    for (SourceGroup* group : groups) {
      PathEnergyMap& paths = group->response.pathMap;
      const float origin = group->response.timeOrigin;
      paths.forEachPath([&](const PathEntry& entry, const float*) {
        times[grouped][entry.pathId].push_back(origin + paths.meanTime(entry));
      });
    }
  }
  const float tolerance = 0.002f;  // the walks' spread of a path's mean
  const float cornerDelay = 9.27f / 343.0f;
  int compared = 0;
  for (const auto& [path, mixed] : times[1]) {
    const auto apart = times[0].find(path);
    if (apart == times[0].end() || apart->second.size() != 2) continue;
    const auto [earlier, later] = std::minmax(apart->second[0], apart->second[1]);
    if (later > cornerDelay) continue;  // the early paths, which the corner could not bring
    EXPECT_GT(mixed[0], earlier - tolerance) << path;
    EXPECT_LT(mixed[0], later + tolerance) << path;
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

// A one-channel pattern on the 70 directions of set 5: at each direction an impulse
// of height (1 + a . d) / 2, a cardioid about the axis a of the object's frame.
std::vector<unsigned char> cardioidPattern(const float (&axis)[3]) {
  HRTF pattern;
  pattern.domain = HRTFDomain::Spatial;
  pattern.channelCount = 1;
  pattern.sampleRate = 48000.0f;
  pattern.setLength(32);
  pattern.setFormat(TimeDomain);
  std::uint64_t count = 0;
  const float* directions = directionSet(5, count);
  HRTFShell& shell = *pattern.shells[std::size_t(pattern.addShell(1.0f, count))];
  for (std::uint64_t d = 0; d < count; ++d) {
    const float* at = directions + 3 * d;
    shell.directions[d] = {at[0], at[1], at[2]};
    float* response = shell.response(0, d, pattern.stride);
    std::fill(response, response + pattern.stride, 0.0f);
    response[0] = 0.5f * (1.0f + axis[0] * at[0] + axis[1] * at[1] + axis[2] * at[2]);
  }
  return hrtftest::written(pattern);
}

// A cardioid pattern given to the source through the exports (an HRTF object read
// from memory, the source's pattern and mode 1), its axis turned 120 degrees away
// from the listener by the source's own frame: the direct sound falls by the
// pattern's gain towards the listener, 1/4, and the late traced field by its mean
// over all directions, 1/2, against the same room with the source undirected.
TEST(DirectionalSource, ACardioidPatternLowersTheDirectSoundAndTheTracedField) {
  const float axis[3] = {1.0f, 0.0f, 0.0f};
  const std::vector<unsigned char> bytes = cardioidPattern(axis);
  double direct[2][4] = {}, late[2][4] = {};
  float towardsListener = 0.0f;
  for (const bool directed : {false, true}) {
    kyxa::testing::MeshedScene room;
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
    ASSERT_NE(room.addMesh(shoebox(lo, hi), 0.3f, false), nullptr);
    kyxa::testing::MeshedScene::place(room.listener->transform, {3.5f, 3.0f, 1.4f});
    kyxAudioSource2_* source = room.addSource({6.5f, 3.0f, 1.6f});
    room.listener->scalars[1] = source->scalars[1] = 1.5f;
    // The source's x axis turned 60 degrees about the vertical.
    const float c = 0.5f, s = std::sqrt(3.0f) / 2.0f;
    float frame[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 6.5f, 3.0f, 1.6f, 1};
    ASSERT_EQ(kyxAudio_SourceSetTransform(source, frame), 0);
    ASSERT_EQ(kyxAudio_SourceSetFlag(source, 0x200u, 1), 0);  // its own direct response
    float toListener[3] = {3.5f - 6.5f, 0.0f, 1.4f - 1.6f};
    const float length = std::hypot(toListener[0], toListener[1], toListener[2]);
    for (float& v : toListener) v /= length;
    towardsListener = 0.5f * (1.0f + c * toListener[0] + s * toListener[1]);
    kyxAudioHRTF_* hrtf = nullptr;
    if (directed) {
      ASSERT_EQ(kyxAudio_CreateHRTF(api::handleOf(&room.context), &hrtf), 0);
      ASSERT_EQ(kyxAudio_HRTFReadMemory(hrtf, bytes.data(), bytes.size()), 0);
      ASSERT_EQ(kyxAudio_SourceSetDTF(source, hrtf), 0);
      ASSERT_EQ(kyxAudio_SourceSetDirectivityMode(source, 1), 0);
      ASSERT_EQ(kyxAudio_SourceSetFlag(source, 0x80u, 1), 0);
    }
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(room.context.updateScene(0.1, room.scene));
    if (directed) {
      ASSERT_EQ(room.state().update.sources.size(), 1u);
      EXPECT_EQ(room.state().update.sources[0].directivityMode, 1u);
    }
    float gains[4] = {};
    float harmonics[4 * 16] = {};
    kyxAudioSourceDirectIR response{gains, 4, harmonics, 4 * 16, 0.0f, 0.0f, 0};
    ASSERT_EQ(kyxAudio_SourceGetDirectIR(source, room.listener, &response), 0);
    const SourceGroup* traced = room.group();
    ASSERT_NE(traced, nullptr);
    for (int b = 0; b < 4; ++b) {
      direct[directed][b] = double(gains[b]) * double(gains[b]);
      late[directed][b] = energyAfter(traced->response, b, 0.05f);
    }
    if (hrtf) {
      ASSERT_EQ(kyxAudio_SourceSetDTF(source, nullptr), 0);
      ASSERT_EQ(kyxAudio_SourceSetFlag(source, 0x80u, 0), 0);
      room.context.updateScene(0.0, room.scene);  // the shared record goes with its last user
      ASSERT_EQ(kyxAudio_DestroyHRTF(hrtf), 0);
    }
  }
  ASSERT_NEAR(towardsListener, 0.25f, 0.01f);
  for (int b = 0; b < 4; ++b) {
    ASSERT_GT(direct[0][b], 0.0) << b;
    ASSERT_GT(late[0][b], 0.0) << b;
    EXPECT_NEAR(10.0 * std::log10(direct[1][b] / direct[0][b]), 10.0 * std::log10(towardsListener), 1.0) << b;
    EXPECT_NEAR(10.0 * std::log10(late[1][b] / late[0][b]), 10.0 * std::log10(0.5), 1.0) << b;
  }
}

// The wall made through the context's records with its diffraction edges: the walks reach the source over
// the wall's two top edges and cache the chain, whose energy and delay the group's
// early-path response carries.
TEST_F(TracedScene, SourceBehindAWallGetsADiffractedPathThroughTheMeshsEdges) {
  wallBetween();
  for (int i = 0; i < 6 && state().tracedPaths.size() == 0; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_GT(state().tracedPaths.size(), 0u);
  ASSERT_TRUE(context.updateScene(0.1, scene));
  const SourceGroup* traced = group();
  ASSERT_NE(traced, nullptr);
  ASSERT_GE(traced->earlyPath.binCount, 1u);
  // Over the top: 1.5 + 0.2 + 1.7 m across and 1 m up on either side.
  const float over = std::hypot(1.5f, 1.0f) + 0.2f + std::hypot(1.5f, 1.0f);
  EXPECT_NEAR(traced->earlyPath.minimumPathLength, over, 0.05f);
  EXPECT_GT(traced->earlyPath.bin(0)[0], 0.0f);
  // Taking the wall away drops the path in the same update.
  scene->objects.clear();
  ASSERT_TRUE(context.updateScene(0.1, scene));
  EXPECT_EQ(state().tracedPaths.size(), 0u);
}

// The same wall from a mesh placed by an object turned about the vertical: the
// chain connects through the turned frame like the unturned one.
TEST_F(TracedScene, WallOfATurnedObjectDiffractsLikeTheUnturnedOne) {
  struct Case {
    float degrees;
    float lo[3], hi[3];  // the mesh in the object's frame
  };
  const Case cases[] = {{0.0f, {-0.1f, -20.0f, 0.0f}, {0.1f, 20.0f, 2.0f}},
                        {90.0f, {-20.0f, -0.1f, 0.0f}, {20.0f, 0.1f, 2.0f}},
                        {180.0f, {-0.1f, -20.0f, 0.0f}, {0.1f, 20.0f, 2.0f}}};
  place(listener, {3.5f, 0.0f, 1.0f});
  place(source, {6.7f, 0.0f, 1.0f});
  const float over = std::hypot(1.5f, 1.0f) + 0.2f + std::hypot(1.5f, 1.0f);
  for (const Case& c : cases) {
    scene->objects.clear();
    kyxAudioObject_* wall = addMesh(closedBox(c.lo, c.hi, 1), 0.3f, true);
    ASSERT_NE(wall, nullptr) << c.degrees;
    const float turn = c.degrees * 3.14159265f / 180.0f;
    const float matrix[16] = {std::cos(turn), std::sin(turn), 0, 0, -std::sin(turn), std::cos(turn), 0, 0,
                              0, 0, 1, 0, 5.1f, 0, 0, 1};
    wall->transform.write(matrix);
    for (int i = 0; i < 6 && state().tracedPaths.size() == 0; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
    ASSERT_TRUE(context.updateScene(0.1, scene));
    ASSERT_NE(group(), nullptr) << c.degrees;
    ASSERT_GE(group()->earlyPath.binCount, 1u) << c.degrees;
    EXPECT_NEAR(group()->earlyPath.minimumPathLength, over, 0.05f) << c.degrees;
    scene->objects.clear();
    ASSERT_TRUE(context.updateScene(0.1, scene));  // drops the paths
  }
}

// Two tracing threads: the walks run as jobs on the worker pool and stream their
// arrivals into the same group.
TEST_F(TracedScene, TwoTracingThreadsFillTheGroupThroughTheWorkerPool) {
  context.currentParameters().tracingThreadCount = 2;
  boxRoom();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(context.updateScene(0.1, scene));
  ASSERT_NE(group(), nullptr);
  EXPECT_EQ(context.workerPool().getThreadCount(), 2u);
  for (int b = 0; b < 4; ++b) EXPECT_GT(energyAfter(group()->response, b, 0.1f), 0.0) << b;
}

// The four band curves of the box room's group, one after another, after three full
// updates with repeatable walks on two tracing threads, the context's pools first set
// as `pools` does.
std::vector<float> tracedOnTwoThreads(void (*pools)(GeometricAudioContext& context)) {
  TracedRoom room;
  room.context.currentParameters().tracingThreadCount = 2;
  room.boxRoom();
  pools(room.context);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(room.context.updateScene(0.1, room.scene));
  const SourceGroup* traced = room.group();
  if (traced == nullptr) return {};
  std::vector<float> curves;
  for (int band = 0; band < 4; ++band) {
    const std::vector<float> curve = kyxa::testing::bandCurve(traced->response, band);
    curves.insert(curves.end(), curve.begin(), curve.end());
  }
  return curves;
}

// A deinitialised context's stopped pools run the tracer's jobs on the updating
// thread: they trace there what the workers trace, as they do once initialised again.
TEST(TracingPools, TheResponseIsThePoolsWhetherRunningStoppedOrStartedAgain) {
  const std::vector<float> running = tracedOnTwoThreads([](GeometricAudioContext&) {});
  ASSERT_FALSE(running.empty());
  ASSERT_GT(std::accumulate(running.begin(), running.end(), 0.0), 0.0);
  struct Case {
    const char* pools;
    void (*set)(GeometricAudioContext& context);
  };
  const Case cases[] = {
      {"deinitialised", [](GeometricAudioContext& context) { ASSERT_TRUE(context.deinitialize()); }},
      {"initialised again",
       [](GeometricAudioContext& context) {
         ASSERT_TRUE(context.deinitialize());
         ASSERT_TRUE(context.initialize());
       }},
  };
  for (const Case& c : cases) {
    const std::vector<float> traced = tracedOnTwoThreads(c.set);
    ASSERT_EQ(traced.size(), running.size()) << c.pools;
    // Within the repeat tolerance of fixed seeds: the arrivals add up in another order.
    std::size_t differing = 0;
    for (std::size_t j = 0; j < running.size(); ++j)
      differing += std::abs(traced[j] - running[j]) > 1e-5f * (std::abs(running[j]) + 1e-12f);
    EXPECT_EQ(differing, 0u) << c.pools << ": of " << running.size() << " band energies";
  }
}

// Asynchronous updates hand the update stage's time and the cached-path count to
// the scene result's readers.
TEST_F(TracedScene, AsynchronousUpdatesReportTheUpdateStageInTheResult) {
  wallBetween();
  kyxAudioSceneResult_ result;
  result.request = 1;
  scene->result = &result;
  float paths = 0.0f, seconds = 0.0f;
  for (int i = 0; i < 10 && paths == 0.0f; ++i) {
    ASSERT_TRUE(context.updateSceneAsync(0.05, scene));
    context.finishSceneUpdate(scene);
    ASSERT_TRUE(result.readHalf().property(8, paths));
    ASSERT_TRUE(result.readHalf().property(7, seconds));
  }
  EXPECT_GT(paths, 0.0f);
  EXPECT_GT(seconds, 0.0f);
  scene->result = nullptr;
}

}  // namespace

namespace {

// Quick updates publish on the caller's thread while the update stage of the last
// full one traces on "KYXA Update" with two workers: each side keeps to its own
// snapshot and its own share of the groups.
TEST_F(TracedScene, QuickUpdatesPublishBesideTheRunningUpdateStage) {
  context.currentParameters().tracingThreadCount = 2;
  boxRoom();
  // Until a third full update has started (each waits for the last to finish); the
  // bound, at least 40 s of quick updates, leaves a slow run's traces time to finish.
  std::uint32_t full = 0, fullUpdates = 0;
  for (int i = 0; i < 200000 && fullUpdates < 3; ++i) {
    ASSERT_TRUE(context.updateSceneAsync(0.01, scene));
    if (scene->update.lastFullUpdate != full) full = scene->update.lastFullUpdate, ++fullUpdates;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  context.finishSceneUpdate(scene);
  EXPECT_EQ(fullUpdates, 3u);
  EXPECT_GT(scene->update.updateCount, 3u);  // quick ones in between
  ASSERT_NE(group(), nullptr);
  EXPECT_GT(energyAfter(group()->response, 0, 0.0f), 0.0);
}

}  // namespace

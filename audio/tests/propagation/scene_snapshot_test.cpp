/*
 * Checks how snapshotScene turns a scene's listeners, sources and control volumes into the values
 * that propagation works on: gains, positions carried ahead, shapes and band levels. A test
 * changes a record or the context's applied parameters, takes a snapshot into the fixture's one
 * PropagationState and reads the result back. The last argument asks for a full snapshot; a quick
 * one refreshes the entries but neither drops stale states nor places control volumes. A second
 * fixture adds a wall and runs the keep-out step on the entries once the snapshot has filled them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometric/geometric_audio_context.h"
#include "geometric/geometry.h"
#include "geometric/instance_bvh.h"
#include "propagation/keep_out.h"
#include "propagation/surface_samplers.h"
#include "propagation/propagation_state.h"
#include "propagation/scene_snapshot.h"

namespace {

// One listener and one source in a scene, with the state that the snapshots write to. The state
// lives through the whole test, so a second snapshot sees what the first one left.
struct SnapshotTest : ::testing::Test {
  SnapshotTest() {
    listener = context.createListener(nullptr);
    source = context.createSource(nullptr);
    scene->listeners.push_back(listener);
    scene->sources.push_back(source);
    // Snapshots read the applied parameters, not the current ones, so they are filled here by
    // hand; tests that vary a parameter change the applied set too.
    context.appliedParameters() = context.currentParameters();
  }
  ~SnapshotTest() override {
    context.destroySource(source);
    context.destroyListener(listener);
  }

  // Declared before the scene because members are initialised in order of declaration and the
  // scene's initialiser calls the context.
  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioListener_* listener;
  kyxAudioSource2_* source;
  kyxa::PropagationState state;
};

TEST_F(SnapshotTest, EntriesCarryTheRecordsAndTheirGain) {
  struct Case {
    float gainDb;
    float linear;
  };
  // The gain is an amplitude: -20 dB gives 10^(-20/20) = 0.1, not the 0.01 of an energy gain.
  for (Case c : {Case{0.0f, 1.0f}, Case{-20.0f, 0.1f}}) {
    listener->directGainDb = c.gainDb;
    kyxa::snapshotScene(context, *scene, state, true);
    ASSERT_EQ(state.publish.listeners.size(), 1u);
    EXPECT_NEAR(state.publish.listeners[0].linearGain, c.linear, 1e-6f);
  }
  ASSERT_EQ(state.publish.sources.size(), 1u);
  const kyxa::SourceEntry& entry = state.publish.sources[0];
  EXPECT_EQ(entry.source, source);
  EXPECT_EQ(entry.soundPower, source->soundPower);
  // The state found by the source's id points at the element inside the publish vector itself, not
  // at a copy.
  EXPECT_EQ(state.sourceState(std::uint32_t(source->id))->entry, &entry);
  // The loop took two snapshots, and each moved the stamp by one.
  EXPECT_EQ(state.updateStamp, 2u);
}

TEST_F(SnapshotTest, PositionsAreCarriedAheadOverTheLatency) {
  kyxa::ContextParameters& p = context.appliedParameters();
  // The lead is the sum 0.01 + 0.01 + 0.002 (the publish time) = 0.022 s, below the limit of 0.05
  // in value19. At 10 units per second that is 0.22.
  p.value17 = p.value18 = 0.01f;
  p.value19 = 0.05f;
  state.publishTime = 0.002f;
  source->vectors[0].values[0] = 10.0f;  // 10 units per second along x
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_NEAR(state.publish.sources[0].position[0], 0.22f, 1e-6f);
  // The source is not turned, so the translation of its inverse is just the negated position; it
  // has to follow the extrapolated position, not the record's.
  EXPECT_NEAR(state.publish.sources[0].inverseTranslation[0], -0.22f, 1e-6f);
  // Now the limit is shorter than the 0.022 s lead, so the source moves 10 * 0.01 = 0.1.
  p.value19 = 0.01f;
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_NEAR(state.publish.sources[0].position[0], 0.1f, 1e-6f);
  // With this flag off nothing is carried ahead, and the entry has the record's own position.
  p.flags &= ~kyxAudioContextFlags(0x400000);
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_EQ(state.publish.sources[0].position[0], 0.0f);
}

// A listener is carried ahead by its own lead too, 1.5 times the latency of the
// convolution its render state reports; sources and objects by the first listener's.
TEST_F(SnapshotTest, ListenersAddOneAndAHalfTimesTheirConvolutionLatency) {
  kyxa::ContextParameters& p = context.appliedParameters();
  p.value17 = p.value18 = 0.01f;
  p.value19 = 0.1f;
  state.publishTime = 0.002f;
  kyxAudioListener_* second = context.createListener(nullptr);
  scene->listeners.push_back(second);
  listener->convolutionLatencies[0] = 0.02f;
  second->convolutionLatencies[0] = 0.04f;
  // Both listeners move along y and the source along x at 1 unit per second, so each coordinate
  // read below equals the lead in seconds.
  for (kyxAudioListener_* each : {listener, second}) each->vectors[0].values[1] = 1.0f;
  source->vectors[0].values[0] = 1.0f;
  kyxa::snapshotScene(context, *scene, state, true);
  ASSERT_EQ(state.publish.listeners.size(), 2u);
  // The shared lead is 0.022 s again. The first listener adds 1.5 * 0.02 for 0.052, the second 1.5
  // * 0.04 for 0.082, and the source takes the first listener's 0.052.
  EXPECT_NEAR(state.publish.listeners[0].position[1], 0.052f, 1e-6f);
  EXPECT_NEAR(state.publish.listeners[1].position[1], 0.082f, 1e-6f);
  EXPECT_NEAR(state.publish.sources[0].position[0], 0.052f, 1e-6f);
  listener->convolutionLatencies[0] = 0.1f;  // over the longest extrapolation
  kyxa::snapshotScene(context, *scene, state, true);
  // 0.022 + 1.5 * 0.1 = 0.172 s is over the limit of 0.1, which therefore applies to the whole sum
  // and not just to the shared part.
  EXPECT_NEAR(state.publish.listeners[0].position[1], 0.1f, 1e-6f);
  EXPECT_NEAR(state.publish.sources[0].position[0], 0.1f, 1e-6f);
  // Taken off the scene before it is destroyed, so that the list does not keep a dangling pointer.
  scene->listeners.pop_back();
  context.destroyListener(second);
}

// The levels the renderer trims responses at: the listener's hearing threshold over
// each band, moved by 40 dB less its gain plus its level offset, as sound pressures.
TEST_F(SnapshotTest, ListenerBandLevelsFollowTheHearingThresholdAndTheGain) {
  const kyxa::EngineSettings& settings = context.settings();
  struct Case {
    float gainDb, offsetDb;
  };
  // The three cases move the threshold by -20, +20 and +30 dB. With +20 dB, for example, the level
  // is ten times the threshold's pressure.
  for (const Case c : {Case{40.0f, -20.0f}, Case{0.0f, -20.0f}, Case{20.0f, 10.0f}}) {
    listener->directGainDb = c.gainDb;
    listener->levelOffsetDb = c.offsetDb;
    kyxa::snapshotScene(context, *scene, state, true);
    const kyxa::ListenerEntry& entry = state.publish.listeners[0];
    // The bands adjoin: each starts at the upper edge of the one before, and the first at 0.
    float lower = 0.0f;
    for (int b = 0; b < 4; ++b) {
      const float upper = settings.bands[b].upperEdge;
      const double db = listener->hearingThreshold.getBandValue(lower, upper) + 40.0 - c.gainDb + c.offsetDb;
      // 20e-6 Pa is the usual reference pressure for 0 dB in air. The tolerance below is relative
      // because values this small would pass almost any absolute one.
      const double pressure = 20e-6 * std::pow(10.0, db / 20.0);
      EXPECT_NEAR(entry.bandLevels[b], pressure, 1e-4 * pressure) << c.gainDb << " " << b;
      lower = upper;
    }
  }
}

TEST_F(SnapshotTest, RemovedListenersLoseTheirStateAtTheNextFullSnapshot) {
  kyxa::snapshotScene(context, *scene, state, true);
  ASSERT_EQ(state.listeners.size(), 1u);
  scene->listeners.clear();
  // A quick snapshot drops the listener's entry at once but keeps its state; the full one after it
  // removes the state as well, and leaves the source's state alone.
  kyxa::snapshotScene(context, *scene, state, false);
  EXPECT_EQ(state.listeners.size(), 1u);
  EXPECT_TRUE(state.publish.listeners.empty());
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_TRUE(state.listeners.empty());
  EXPECT_EQ(state.sources.size(), 1u);
}

TEST_F(SnapshotTest, AttachedSphereBecomesTheSourcesShape) {
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
  const float centre[3] = {0, 0, 0};
  static_cast<kyxa::SphereGeometry*>(geometry)->upload(centre, 2.0f);
  source->geometry = geometry;
  source->flags |= 0x2u;
  source->transform.columns[3][1] = 5.0f;
  kyxa::snapshotScene(context, *scene, state, true);
  const kyxa::SourceEntry& entry = state.publish.sources[0];
  ASSERT_EQ(entry.primitiveCount, 1u);
  // The area of a sphere of radius 2 is 4 * pi * 2^2 = 16 * pi. Its box follows the source to y =
  // 5 and so spans 3 to 7.
  EXPECT_NEAR(entry.primitives[0].area, 16.0f * float(M_PI), 1e-4f);
  EXPECT_EQ(entry.boundsMin[1], 3.0f);
  EXPECT_EQ(entry.boundsMax[1], 7.0f);
  EXPECT_EQ(state.sourceState(std::uint32_t(source->id))->boundsMax[1], 5.0f);  // the state keeps its own box
  // Detached first, because the fixture destroys the source only after this geometry is gone.
  source->geometry = nullptr;
  context.destroyGeometry(geometry);
}

TEST_F(SnapshotTest, DirectivityCurveGivesTheBandExponents) {
  source->flags |= 0x80u;
  source->directivityMode = 2;
  // Both pairs fit v / (1 - v) with v held to at most 0.999: 0.5 gives 1, and 1.0 gives 999 where
  // the plain formula would divide by zero.
  for (auto [value, shape] : {std::pair{0.5f, 1.0f}, std::pair{1.0f, 999.0f}}) {
    source->directivity = kyxa::FrequencyResponse(value);
    kyxa::snapshotScene(context, *scene, state, true);
    EXPECT_EQ(state.publish.sources[0].directivityMode, 2u);
    EXPECT_NEAR(state.publish.sources[0].directivityShape[1], shape, shape * 1e-3f);
  }
}

}  // namespace

namespace {

// A 2 x 2 wall across x = 0.2 facing -x, as the scene's only object.
struct KeepOutTest : SnapshotTest {
  // Fills the mesh by hand instead of uploading it, so the query tree has to be built here as
  // well. Both triangles are wound so that their normals point to -x, towards the source at the
  // origin.
  KeepOutTest() {
    geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    auto& mesh = static_cast<kyxa::MeshGeometry*>(geometry)->mesh;
    const float vertices[12] = {0.2f, -1, -1, 0.2f, -1, 1, 0.2f, 1, -1, 0.2f, 1, 1};
    EXPECT_TRUE(mesh.vertices.resize(12));
    std::copy_n(vertices, 12, &mesh.vertices[0]);
    EXPECT_TRUE(mesh.triangles.resize(2));
    mesh.triangles[0] = {0, 1, 2};
    mesh.triangles[1] = {3, 2, 1};
    EXPECT_TRUE(mesh.query.tree.buildTriangles(&mesh.vertices[0], &mesh.triangles[0], 2));
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Instances and transforms go in pairs by index, and both must be in place before build.
    objects.instances = {geometry->query};
    objects.transforms = {kyxa::TransformPair::fromAxes(identity)};
    EXPECT_TRUE(objects.build());
    source->radius = 0.0f;
    source->property15 = 0.5f;
  }
  ~KeepOutTest() override { context.destroyGeometry(geometry); }
  // Takes a fresh snapshot and then pushes the entry, not the record, out of the wall. Each call
  // thus starts from the source's own position and pushes do not add up from case to case.
  float keptX() {
    kyxa::snapshotScene(context, *scene, state, true);
    kyxa::keepSourcesOutOfGeometry(state.publish.sources, objects, kyxa::kKeepOutNormalThreshold, scratch);
    return state.publish.sources[0].position[0];
  }

  kyxAudioGeometry_* geometry;
  kyxa::InstanceBVH objects;
  kyxa::KeepOutScratch scratch;
};

TEST_F(KeepOutTest, ASourceNearAWallMovesAlongItsNormal) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    float radius, keepOut, x;
  };
  // The first case ends 0.5 in front of the wall: 0.2 - 0.5 = -0.3. The last differs from it only
  // in the source's radius, 0.3, which is more than the 0.2 to the wall, and that source is left
  // where it is.
  const Case cases[] = {
      {"point source 0.2 from the wall", 0x800, 0.0f, 0.5f, -0.3f},
      {"no keep-out flag", 0, 0.0f, 0.5f, 0.0f},
      {"no keep-out radius", 0x800, 0.0f, 0.0f, 0.0f},
      {"larger than the radius", 0x800, 0.3f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    source->flags = 1u | c.flags;
    source->radius = c.radius;
    source->property15 = c.keepOut;
    EXPECT_NEAR(keptX(), c.x, 1e-6f) << c.name;
    // The push has to move the inverse along with the position, or points taken into the source's
    // space would be off by the push.
    EXPECT_NEAR(state.publish.sources[0].inverseTranslation[0], -c.x, 1e-6f) << c.name;
  }
}

TEST_F(KeepOutTest, ASourceFarFromTheWallStays) {
  source->flags = 1u | 0x800;
  // The wall is now 0.7 away, beyond the keep-out radius of 0.5.
  source->transform.columns[3][0] = -0.5f;
  EXPECT_FLOAT_EQ(keptX(), -0.5f);
}

}  // namespace

namespace {

TEST_F(SnapshotTest, FullSnapshotsPlaceTheControlVolumesAndTheirBands) {
  kyxAudioControlVolume_* volume = context.createControlVolume();
  kyxAudioControlVolume_* disabled = context.createControlVolume();
  // Without flags the volume is left out of the state's list, though the scene still holds it.
  disabled->flags = 0;
  scene->controlVolumes = {volume, disabled};
  // Turned a quarter about z (x -> y) and moved to (10, 0, 0); the box 2 x 4 x 6.
  const float axes[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 0}};
  std::copy_n(&axes[0][0], 16, &volume->transform.columns[0][0]);
  const float lo[3] = {-1, -2, -3}, hi[3] = {1, 2, 3};
  std::copy_n(lo, 3, volume->minimum);
  std::copy_n(hi, 3, volume->maximum);
  volume->curves[0] = kyxa::FrequencyResponse(0.25f);
  volume->curves[1].clear();

  kyxa::snapshotScene(context, *scene, state, false);
  EXPECT_TRUE(state.controlVolumes.empty());  // quick snapshots leave them
  kyxa::snapshotScene(context, *scene, state, true);
  ASSERT_EQ(state.controlVolumes.size(), 1u);
  EXPECT_EQ(state.controlVolumes[0], volume);
  // The quarter turn swaps the box's x and y extents: the half size 2 along local y now lies along
  // world x, giving 10 - 2 to 10 + 2, and the half size 1 along local x gives -1 to 1 in y.
  const float worldLo[3] = {8, -1, -3}, worldHi[3] = {12, 1, 3};
  for (int c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(volume->worldMinimum[c], worldLo[c]) << c;
    EXPECT_FLOAT_EQ(volume->worldMaximum[c], worldHi[c]) << c;
  }
  // The offset shows up on y because the local y axis points to world -x: the world origin lies 10
  // along it from the volume's centre.
  EXPECT_FLOAT_EQ(volume->inverse[3][1], 10.0f);  // the inverse takes (10, 0, 0) back to the origin
  for (int b = 0; b < 4; ++b) {
    EXPECT_FLOAT_EQ(volume->bandValues[0][b], 0.25f) << b;
    EXPECT_EQ(volume->bandValues[1][b], 0.0f) << b;  // a curve without points
  }
  // The bands follow the curves only when their change count moves.
  volume->curves[0] = kyxa::FrequencyResponse(0.5f);
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_FLOAT_EQ(volume->bandValues[0][0], 0.25f);
  // Whoever edits a curve must raise this count. Until then the bands stay at the old 0.25, as the
  // snapshot just above shows.
  ++volume->changes;
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_FLOAT_EQ(volume->bandValues[0][0], 0.5f);
  context.destroyControlVolume(volume);
  context.destroyControlVolume(disabled);
}

}  // namespace

namespace {

TEST_F(KeepOutTest, AnAttachedMeshBecomesTheListenersShape) {
  auto& mesh = static_cast<kyxa::MeshGeometry*>(geometry)->mesh;
  mesh.version = 1;  // as an upload leaves it, with the area table built beside the mesh
  ASSERT_TRUE(mesh.areas.build(mesh, mesh.version));
  listener->geometry = geometry;
  listener->flags |= 0x2u;
  listener->transform.columns[3][1] = 5.0f;
  kyxa::snapshotScene(context, *scene, state, true);
  const kyxa::ListenerEntry& entry = state.publish.listeners[0];
  ASSERT_EQ(entry.primitiveCount, 1u);
  const kyxa::ObjectPrimitive& shape = entry.primitives[0];
  EXPECT_FLOAT_EQ(shape.area, 4.0f);
  EXPECT_EQ(shape.sample, &kyxa::sampleMeshSurface);
  EXPECT_EQ(static_cast<const kyxa::MeshSurface*>(shape.data)->mesh, &mesh);
  EXPECT_EQ(mesh.areas.version(), 1u);
  EXPECT_FLOAT_EQ(entry.boundsMin[0], 0.2f);
  EXPECT_FLOAT_EQ(entry.boundsMin[1], 4.0f);
  EXPECT_FLOAT_EQ(entry.boundsMax[1], 6.0f);
  // A listener's state takes the box of its shape, unlike the source's state in the sphere test,
  // which kept its own.
  EXPECT_FLOAT_EQ(state.listenerState(listener)->boundsMax[1], 6.0f);

  // A table older than the mesh is never read: the snapshot leaves the shape out
  // rather than build a table that the update stage may be sampling.
  ++mesh.version;
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_EQ(state.publish.listeners[0].primitiveCount, 0u);
  EXPECT_EQ(mesh.areas.version(), 1u);
  // The table is current again here, so it is the missing triangles alone that leave the shape out
  // below.
  ASSERT_TRUE(mesh.areas.build(mesh, mesh.version));
  ASSERT_TRUE(mesh.triangles.resize(0));  // nothing to sample: no shape
  kyxa::snapshotScene(context, *scene, state, true);
  EXPECT_EQ(state.publish.listeners[0].primitiveCount, 0u);
  // The derived fixture destroys the geometry before the base one destroys the listener.
  listener->geometry = nullptr;
}

}  // namespace

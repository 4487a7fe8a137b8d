// Asynchronous scene updates with tracing on, seen by a C++ host through the
// scene result's exports.

#include "object_api/api_fixture.h"
#include "support/ends_in_time.h"
#include "support/test_geometry.h"

namespace {

// Fixture for a scene whose listener and source stand 3.2 units apart on x, at the same y and z.
// It starts without geometry: tests bring their own through add(), and TearDown() destroys what
// add() recorded.
class TracingApi : public ObjectApi {
 protected:
  void SetUp() override {
    // The base goes first because the calls below use its context. A failed ASSERT in here skips
    // the test body but not TearDown(), so the handles start out null.
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_ContextInitialize)(context), 0);
    kyxAudioContextFlags flags = 0;
    // The current flags are read first so that the write below changes just two bits, setting
    // 0x200 and clearing 0x10, and leaves the others as they were.
    ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
    // Repeatable walks with a fixed trace quality scale: a slow run traces as many rays.
    ASSERT_EQ(KYXA(kyxAudio_ContextSetFlags)(context, (flags | 0x200u) & ~0x10u), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_ListenerSetPropertyf)(listener, 2, 0.0f), 0);
    // Elements 12 to 14 of a transform hold the position; the rest is the identity. Here that is
    // (3.5, 3.5, 1.0), and the source below sits at x = 6.7.
    const float hearing[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.5f, 3.5f, 1.0f, 1};
    const float sounding[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 6.7f, 3.5f, 1.0f, 1};
    ASSERT_EQ(KYXA(kyxAudio_ListenerSetTransform)(listener, hearing), 0);
    ASSERT_EQ(KYXA(kyxAudio_SourceSetTransform)(source, sounding), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddListener)(scene, listener), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddSource)(scene, source), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateSceneResult)(&result), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneSetResult)(scene, result), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneResultSetFlags)(result, 1), 0);  // statistics
  }
  void TearDown() override {
    // Users go before what they use: the scene refers to the objects and the result, and each
    // object refers to its geometry. The null check covers a SetUp() that ended early.
    if (scene) KYXA(kyxAudio_DestroyScene)(scene);
    for (kyxAudioObject_* object : objects) KYXA(kyxAudio_DestroyObject)(object);
    for (kyxAudioGeometry_* geometry : geometries) KYXA(kyxAudio_DestroyGeometry)(geometry);
    if (result) KYXA(kyxAudio_DestroySceneResult)(result);
    ObjectApi::TearDown();
  }

  // Uploads a mesh with its diffraction edges and places it in the scene.
  void add(const TestMesh& input) {
    kyxAudioGeometry_* mesh = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &mesh), 0);
    // Recorded as soon as it exists, so TearDown() still destroys it if a later assertion leaves
    // this function.
    geometries.push_back(mesh);
    kyxa::kyxAudioMeshSimplificationParameters parameters;
    ASSERT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(&parameters), 0);
    // Replaces the flags the initialiser wrote; the other parameters keep its values.
    parameters.flags = 2 | 16;
    const kyxAudioMeshGroup group{0, input.triangleCount(), 0, nullptr};
    // The stride is 16 bytes, so positions needs four floats per vertex. The index count is the
    // size of the triangles array, whereas the group above counts triangles.
    ASSERT_EQ(KYXA(kyxAudio_GeometryUploadMeshArrays)(mesh, input.positions.data(), 0, input.vertexCount(),
                                                       4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                       input.triangles.data(), 0, input.triangles.size(),
                                                       KYX_AUDIO_SCALAR_UINT32, &group, 1, &parameters),
              0);
    kyxAudioObject_* object = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
    objects.push_back(object);
    ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, mesh), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddObject)(scene, object), 0);
  }

  // Starts at -1 so that a call which writes nothing can't pass for a reading of 0. The check is
  // an EXPECT because a fatal assertion can't be used in a function that returns a value.
  float statistic(kyxAudioSceneResultProperty property) {
    float value = -1.0f;
    EXPECT_EQ(KYXA(kyxAudio_SceneResultGetPropertyf)(result, property, &value), 0);
    return value;
  }

  kyxAudioScene_* scene = nullptr;
  kyxAudioListener_* listener = nullptr;
  kyxAudioSource2_* source = nullptr;
  kyxAudioSceneResult_* result = nullptr;
  std::vector<kyxAudioGeometry_*> geometries;
  std::vector<kyxAudioObject_*> objects;
};

// The shoebox with a wall across it between listener and source: the update stage's
// time (property 7) and the diffraction paths it keeps (property 8) reach the host.
TEST_F(TracingApi, AsynchronousUpdatesReportTheUpdateStagesTimeAndCachedPaths) {
  const float roomLo[3] = {0, 0, 0}, roomHi[3] = {10, 7, 3};
  // The wall fills x 5.0 to 5.2, y 1 to 6 and z 0 to 2, so it cuts the straight line from x = 3.5
  // to 6.7 at y = 3.5, z = 1. Sound can still pass over it, below the ceiling at 3, or round
  // either end.
  const float wallLo[3] = {5.0f, 1.0f, 0.0f}, wallHi[3] = {5.2f, 6.0f, 2.0f};
  add(shoebox(roomLo, roomHi));
  add(closedBox(wallLo, wallHi, 1));
  EXPECT_EQ(statistic(7), 0.0f);  // nothing handed over yet
  float paths = 0.0f;
  // Paths need not show up in the first update, so up to 20 steps of 0.05 are made, one second of
  // scene time at most, ending with the first nonzero count.
  for (int i = 0; i < 20 && paths == 0.0f; ++i) {
    ASSERT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(scene, 0.05f), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneFinishUpdate)(scene), 0);
    paths = statistic(8);
  }
  EXPECT_GE(paths, 1.0f);
  EXPECT_GT(statistic(7), 0.0f);
}

// A host destroys a context while its traced update runs, at several points of it:
// the stop drops the tracer's queued jobs, the tracer's wait and the update end, and
// the destroy returns.
TEST_F(TracingApi, DestroyingTheContextDuringATracedUpdateEnds) {
  const float roomLo[3] = {0, 0, 0}, roomHi[3] = {10, 7, 3};
  // Each delay, in milliseconds, gets a context of its own, because the test destroys it; the
  // fixture's context stays untouched for TearDown().
  for (int delay : {0, 2, 5, 10, 20}) {
    SCOPED_TRACE(delay);
    kyxAudioContextConfiguration configuration;
    ASSERT_EQ(KYXA(kyxAudio_InitializeContextConfiguration)(&configuration), 0);
    kyxAudioContext_* running = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateContext2)(&running, &configuration), 0);  // pools started
    ASSERT_EQ(KYXA(kyxAudio_ContextSetPropertyf)(running, 1, 4.0f), 0);    // tracing threads
    kyxAudioScene_* traced = nullptr;
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(running, &traced, nullptr), 0);
    kyxAudioGeometry_* mesh = nullptr;
    kyxAudioObject_* object = nullptr;
    // A fatal assertion inside the helper would only leave the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(addMeshObject(running, traced, shoebox(roomLo, roomHi), nullptr, mesh, object));
    // Four listeners at x = 1, 3.5, 6 and 8.5 along y = 1.5 face four sources at x = 1.5, 3.5, 5.5
    // and 7.5 along y = 5.5, all inside the 10 by 7 by 3 room.
    for (int i = 0; i < 4; ++i) {
      const float at[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.0f + 2.5f * float(i), 1.5f, 1.5f, 1};
      const float from[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f + 2.0f * float(i), 5.5f, 1.5f, 1};
      kyxAudioListener_* ear = nullptr;
      kyxAudioSource2_* voice = nullptr;
      ASSERT_EQ(KYXA(kyxAudio_CreateListener)(running, &ear, nullptr), 0);
      ASSERT_EQ(KYXA(kyxAudio_ListenerSetTransform)(ear, at), 0);
      ASSERT_EQ(KYXA(kyxAudio_SceneAddListener)(traced, ear), 0);
      ASSERT_EQ(KYXA(kyxAudio_CreateSource)(running, &voice, nullptr), 0);
      ASSERT_EQ(KYXA(kyxAudio_SourceSetTransform)(voice, from), 0);
      ASSERT_EQ(KYXA(kyxAudio_SceneAddSource)(traced, voice), 0);
    }
    ASSERT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(traced, 0.05f), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Fetched outside the timed part, so that the lambda holds nothing but the destroy call.
    const auto destroy = KYXA(kyxAudio_DestroyContext2);
    // No finish comes before this, and the scene, its mesh, listeners and sources have not been
    // destroyed. An EXPECT lets the remaining delays run after a failure.
    EXPECT_TRUE(endsInTime([&] { destroy(running); }));
  }
}

}  // namespace

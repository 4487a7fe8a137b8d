// Scene impulse-response sets and scene results through the library's exports.

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "object_api/api_fixture.h"
#include "testkit/temp_dir.h"

namespace {

// Owns one impulse-response set and one scene result per test. Both are created without naming a
// context, and TearDown destroys them, so a test must not destroy set or result itself. Tests that
// need a scene make it in ObjectApi's context and destroy it before they end. Files go into temp.
class SceneDataApi : public ObjectApi {
 protected:
  void SetUp() override {
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_CreateSceneIR)(&set), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateSceneResult)(&result), 0);
  }
  void TearDown() override {
    // EXPECT rather than ASSERT lets the second destroy and the base teardown run even when the
    // first one fails.
    EXPECT_EQ(KYXA(kyxAudio_DestroySceneIR)(set), 0);
    EXPECT_EQ(KYXA(kyxAudio_DestroySceneResult)(result), 0);
    ObjectApi::TearDown();
  }

  kyxAudioSceneIR_* set = nullptr;
  kyxAudioSceneResult_* result = nullptr;
  testkit::TempDir temp;
};

// Appends the value's bytes in the host's order. The argument type sets the field width, which is
// why the calls spell out std::uint32_t and std::uint64_t: a 32-bit value where a 64-bit count
// belongs would shift everything after it.
template <class T>
void put(std::vector<std::uint8_t>& bytes, T value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof value);
}

// A placed set of two points linked to each other, without bands or pair data.
std::vector<std::uint8_t> twoPointFile() {
  // A 16-byte header. The whole file comes to 274 bytes, in the layout that WrittenPairs walks in
  // the compute tests.
  std::vector<std::uint8_t> b = {'K', 'Y', 'X', 'A', 'S', 'C', 'I', 'R', 0, 0, 2, 0, 0, 0, 0, 0};
  // The transform as twelve floats, three axes and a translation without the fourth column: here
  // the identity.
  for (float v : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f}) put(b, v);
  put(b, std::uint32_t(2));
  // Each point takes 60 bytes: two box corners and the probe position, each padded to four floats,
  // then first link, link count and a padding word. For i = 1 the box runs from x = 1 to 2, the
  // probe sits at x = 1.5 and the single link is entry 1.
  for (std::uint32_t i = 0; i < 2; ++i) {
    const float x = float(i);
    for (float v : {x, 0.f, 0.f, 0.f, x + 1, 1.f, 1.f, 0.f, x + 0.5f, 0.5f, 0.5f, 0.f}) put(b, v);
    for (std::uint32_t v : {i, 1u, 0u}) put(b, v);
  }
  put(b, std::uint32_t(2));
  // Link targets take one byte each because there are at most 255 points: point 0 leads to 1 and
  // point 1 to 0.
  b.insert(b.end(), {1, 0});
  put(b, std::uint32_t(0));  // edges
  put(b, std::uint32_t(0));  // edge links
  put(b, std::uint32_t(0));  // bands
  put(b, std::uint32_t(0));  // order
  put(b, std::uint32_t(0));  // directions
  // Five value ranges, low then high. The distinct numbers 0 to 9 would expose a swapped or
  // dropped value when the file is written back.
  for (int r = 0; r < 10; ++r) put(b, float(r));
  // No pair descriptors, then two empty row blocks, whose counts are 64 bits wide.
  put(b, std::uint32_t(0));
  put(b, std::uint64_t(0));
  put(b, std::uint64_t(0));
  return b;
}

TEST_F(SceneDataApi, SetsStartEmptyEnabledAndAtTheIdentity) {
  EXPECT_EQ(KYXA(kyxAudio_SceneIRGetStatus)(set), 0u);
  // The status is the return value itself, so a null set answers 0, the same as an empty one.
  EXPECT_EQ(KYXA(kyxAudio_SceneIRGetStatus)(nullptr), 0u);
  std::int32_t enabled = -1;
  ASSERT_EQ(KYXA(kyxAudio_SceneIRGetEnabled)(set, &enabled), 0);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRSetEnabled)(set, 7), 0);
  // A null set is accepted with 0 by both accessors, and the getter then leaves its output alone:
  // enabled keeps its -1. The return code therefore does not reveal a null set.
  EXPECT_EQ(KYXA(kyxAudio_SceneIRSetEnabled)(nullptr, 0), 0);
  enabled = -1;
  EXPECT_EQ(KYXA(kyxAudio_SceneIRGetEnabled)(nullptr, &enabled), 0);
  EXPECT_EQ(enabled, -1);
  ASSERT_EQ(KYXA(kyxAudio_SceneIRSetEnabled)(set, 0), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneIRGetEnabled)(set, &enabled), 0);
  EXPECT_EQ(enabled, 0);
  std::uint64_t count = 9;
  ASSERT_EQ(KYXA(kyxAudio_SceneIRGetPointCount)(set, &count), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(KYXA(kyxAudio_CreateSceneIR)(nullptr), 2001);
}

TEST_F(SceneDataApi, TransformIgnoresTheFourthColumn) {
  const float in[16] = {0, 1, 0, 9, -1, 0, 0, 9, 0, 0, 1, 9, 5, 6, 7, 9};
  ASSERT_EQ(KYXA(kyxAudio_SceneIRSetTransform)(set, in), 0);
  float out[16];
  ASSERT_EQ(KYXA(kyxAudio_SceneIRGetTransform)(set, out), 0);
  const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  // Compares bits, so a -0 in place of a 0 would fail too. It covers all sixteen values of out,
  // which was unset before the call.
  EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRSetTransform)(set, nullptr), 2001);
}

TEST_F(SceneDataApi, ReadsFromMemoryAndFilesAndWritesBack) {
  const std::vector<std::uint8_t> bytes = twoPointFile();
  ASSERT_EQ(KYXA(kyxAudio_SceneIRReadMemory)(set, bytes.data(), bytes.size()), 0);
  // Status 1 goes with points that have no pair data; the simulated sets in the compute tests
  // reach 3.
  EXPECT_EQ(KYXA(kyxAudio_SceneIRGetStatus)(set), 1u);
  // There is room for two points but only one is asked for: the first probe's x, 0.5, is written,
  // while slot 3 keeps -1 instead of taking the second probe's 1.5.
  float points[6] = {-1, -1, -1, -1, -1, -1};
  ASSERT_EQ(KYXA(kyxAudio_SceneIRGetPoints)(set, points, 1), 0);
  EXPECT_EQ(points[0], 0.5f);
  EXPECT_EQ(points[3], -1.0f);
  const std::string copy = (temp.path() / "copy.scir").string();
  ASSERT_EQ(KYXA(kyxAudio_SceneIRWriteFile)(set, copy.c_str()), 0);
  std::ifstream in(copy, std::ios::binary);
  const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), {}};
  // The round trip is byte for byte, so a change to the written layout, widths or padding shows
  // here.
  EXPECT_EQ(written, bytes);
  const std::string graph = (temp.path() / "graph.obj").string();
  EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteGraphOBJ)(set, graph.c_str()), 0);

  // An empty buffer is a bad argument, 2001, while one byte too few is a failed read, 2000. That
  // failure also empties the set, status 0, so these calls have to follow the writes above.
  EXPECT_EQ(KYXA(kyxAudio_SceneIRReadMemory)(set, bytes.data(), 0), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRReadMemory)(set, bytes.data(), bytes.size() - 1), 2000);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRGetStatus)(set), 0u);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRReadFile)(set, (temp.path() / "missing").string().c_str()), 2000);
  // The handle stays usable after failed reads: a good file fills it again.
  ASSERT_EQ(KYXA(kyxAudio_SceneIRReadFile)(set, copy.c_str()), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRGetStatus)(set), 1u);
  const kyxAudioSerializer none{nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(KYXA(kyxAudio_SceneIRReadData)(set, &none), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteData)(set, &none), 2001);
}

TEST_F(SceneDataApi, AnEmptySetIsNotWrittenAndLeavesTheFileAlone) {
  // A file is already in place, so the refusal has to come before the target is opened for
  // writing; truncating it first would lose "old".
  const auto path = temp.write("kept.scir", "old");
  EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteFile)(set, path.string().c_str()), 2000);
  EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteGraphOBJ)(set, path.string().c_str()), 2000);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteFile)(set, nullptr), 2001);
}

TEST_F(SceneDataApi, ScenesListSetsAndHoldAResult) {
  kyxAudioScene_* scene = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneAddIR)(scene, set), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneSetResult)(scene, result), 0);
  kyxAudioSceneResult_* got = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_SceneGetResult)(scene, &got), 0);
  EXPECT_EQ(got, result);
  // The scene goes first, and TearDown still destroys set and result with 0: a scene does not own
  // what it lists or holds.
  EXPECT_EQ(KYXA(kyxAudio_DestroyScene)(scene), 0);
}

// A result destroyed while scenes hold it unbinds itself from them: their updates go
// on without one. A scene bound to another result since, or destroyed first, is left
// out.
TEST_F(SceneDataApi, DestroyingAHeldResultUnbindsItFromItsScenes) {
  // Scene 0 keeps the held result, scene 1 switches to another, and scene 2 is destroyed while
  // still bound.
  kyxAudioScene_* scenes[3] = {};
  for (kyxAudioScene_*& scene : scenes) ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
  kyxAudioSceneResult_* held = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateSceneResult)(&held), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneResultSetFlags)(held, 1), 0);  // updates write its statistics
  for (kyxAudioScene_* scene : scenes) {
    ASSERT_EQ(KYXA(kyxAudio_SceneSetResult)(scene, held), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneSetResult)(scene, held), 0);  // bound once however often set
  }
  ASSERT_EQ(KYXA(kyxAudio_SceneSetResult)(scenes[1], result), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneUpdate)(scenes[0], 0.1f), 0);
  ASSERT_EQ(KYXA(kyxAudio_DestroyScene)(scenes[2]), 0);
  // No finish call follows, so destroying the result has to cope with an update that may still be
  // under way.
  ASSERT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(scenes[0], 0.1f), 0);
  ASSERT_EQ(KYXA(kyxAudio_DestroySceneResult)(held), 0);

  // Starts as the old handle, so the null below proves the unbinding.
  kyxAudioSceneResult_* got = held;
  ASSERT_EQ(KYXA(kyxAudio_SceneGetResult)(scenes[0], &got), 0);
  EXPECT_EQ(got, nullptr);
  // Scene 1 once held the destroyed result but must keep its newer one: only a current binding is
  // undone.
  ASSERT_EQ(KYXA(kyxAudio_SceneGetResult)(scenes[1], &got), 0);
  EXPECT_EQ(got, result);
  EXPECT_EQ(KYXA(kyxAudio_SceneUpdate)(scenes[0], 0.1f), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneUpdateAsync)(scenes[0], 0.1f), 0);
  KYXA(kyxAudio_SceneFinishUpdate)(scenes[0]);
  // Scene 2 is already gone, so the loop stops at two.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(KYXA(kyxAudio_DestroyScene)(scenes[i]), 0);
}

TEST_F(SceneDataApi, ResultsStartEmptyAndKeepTheirRequestWordsInBothHalves) {
  kyxAudioSceneResultFlags flags = 9;
  ASSERT_EQ(KYXA(kyxAudio_SceneResultGetFlags)(result, &flags), 0);
  EXPECT_EQ(flags, 0u);
  // 5, then bit 2 set gives 7, then bit 1 cleared gives 6.
  ASSERT_EQ(KYXA(kyxAudio_SceneResultSetFlags)(result, 5), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneResultSetFlag)(result, 2, 1), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneResultSetFlag)(result, 1, 0), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneResultGetFlags)(result, &flags), 0);
  EXPECT_EQ(flags, 6u);
  EXPECT_EQ(KYXA(kyxAudio_SceneResultLock)(result), 0);
  EXPECT_EQ(KYXA(kyxAudio_SceneResultUnlock)(result), 0);

  kyxAudioListener_* listener = nullptr;
  kyxAudioSource2_* source = nullptr;
  ASSERT_EQ(KYXA(kyxAudio_CreateListener)(context, &listener, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateSource)(context, &source, nullptr), 0);
  std::uint64_t index = 0;
  // Both handles are valid, but no update has filled this result, so the pair lookup and pair
  // index 0 below are refused.
  EXPECT_EQ(KYXA(kyxAudio_SceneResultGetPairID)(result, listener, source, &index), 2001);
  float response[4];
  EXPECT_EQ(KYXA(kyxAudio_SceneResultGetPairIntensityIRBand)(result, 0, 0, response, 4), 2001);
  EXPECT_EQ(KYXA(kyxAudio_SceneResultGetPairIntensityIRFormat)(result, 0, nullptr, nullptr, nullptr), 2001);
  float value = -1;
  ASSERT_EQ(KYXA(kyxAudio_SceneResultGetPropertyf)(result, 10, &value), 0);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(KYXA(kyxAudio_SceneResultGetPropertyf)(result, 13, &value), 2001);
  EXPECT_EQ(KYXA(kyxAudio_CreateSceneResult)(nullptr), 2001);
  EXPECT_EQ(KYXA(kyxAudio_DestroyListener)(listener), 0);
  EXPECT_EQ(KYXA(kyxAudio_DestroySource)(source), 0);
}

}  // namespace

TEST_F(SceneDataApi, ComputationParametersStartAtTheirDefaults) {
  kyxAudioSceneIRParameters parameters;
  // The junk fill makes sure that each field compared below was written by the call.
  std::memset(&parameters, 0xAB, sizeof(parameters));
  ASSERT_EQ(KYXA(kyxAudio_InitializeSceneIRParameters)(&parameters), 0);
  EXPECT_EQ(parameters.size, 72u);
  EXPECT_EQ(parameters.userData, nullptr);
  EXPECT_EQ(parameters.progressCallback, nullptr);
  EXPECT_EQ(parameters.threadCount, 0u);
  EXPECT_EQ(parameters.maxReflections, 6u);
  // 10 is 2 + 8. Bit 4, which the compute tests set for points only, is off, so a run with the
  // defaults simulates as well.
  EXPECT_EQ(parameters.flags, 10u);
  const float lengths[] = {parameters.minRegionSize, parameters.maxRegionSize, parameters.probeHeight,
                           parameters.maxFloorDistance};
  EXPECT_EQ(std::vector<float>(lengths, lengths + 4), (std::vector<float>{1.0f, 10.0f, 1.5f, 3.0f}));
  EXPECT_EQ(std::vector<float>(parameters.gravity, parameters.gravity + 3), (std::vector<float>{0, -1, 0}));
  EXPECT_EQ(KYXA(kyxAudio_InitializeSceneIRParameters)(nullptr), 2001);
}

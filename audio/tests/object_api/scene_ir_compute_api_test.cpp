// Computing scene impulse-response sets through the library's exports.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "object_api/api_fixture.h"
#include "support/test_geometry.h"

namespace {

// Write callback for kyxAudioSerializer; user is the vector given as the serializer's last field.
// Appending lets the set arrive in pieces of any size, and returning the full count reports the
// piece as written.
std::uint64_t appendBytes(void* user, const void* source, std::uint64_t bytes) {
  auto* out = static_cast<std::vector<unsigned char>*>(user);
  const auto* p = static_cast<const unsigned char*>(source);
  out->insert(out->end(), p, p + bytes);
  return bytes;
}

// Prepares a scene with one object whose geometry is still empty, plus an empty set and default
// parameters. A test uploads a mesh, adjusts the parameters, runs one of the two compute calls and
// then looks at the status, the points or the written bytes. Status 0 is an empty set, 1 has
// points only, and 3 has simulated pairs too.
class SceneIRCompute : public ObjectApi {
 protected:
  void SetUp() override {
    ObjectApi::SetUp();
    ASSERT_EQ(KYXA(kyxAudio_CreateSceneIR)(&set), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateScene)(context, &scene, nullptr), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(context, 0, &geometry), 0);
    ASSERT_EQ(KYXA(kyxAudio_CreateObject)(context, &object, nullptr), 0);
    // The geometry is attached before it has a mesh. A later upload fills it in place, so tests
    // choose their mesh without touching the object or the scene.
    ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, geometry), 0);
    ASSERT_EQ(KYXA(kyxAudio_SceneAddObject)(scene, object), 0);
    ASSERT_EQ(KYXA(kyxAudio_InitializeSceneIRParameters)(&parameters), 0);
  }
  void TearDown() override {
    // Users go before what they use: the scene before the object it lists, the object before its
    // geometry.
    EXPECT_EQ(KYXA(kyxAudio_DestroySceneIR)(set), 0);
    EXPECT_EQ(KYXA(kyxAudio_DestroyScene)(scene), 0);
    KYXA(kyxAudio_DestroyObject)(object);
    KYXA(kyxAudio_DestroyGeometry)(geometry);
    ObjectApi::TearDown();
  }
  void upload(const TestMesh& input) {
    // One group spans the whole mesh, from triangle 0 on, and no material array is passed.
    // Vertices lie four floats apart.
    const kyxAudioMeshGroup group{0, input.triangleCount(), 0, nullptr};
    // A failed ASSERT_EQ returns from this helper only, which is why it has to be void; the
    // failure is reported, but the calling test runs on.
    ASSERT_EQ(KYXA(kyxAudio_GeometryUploadMeshArrays)(geometry, input.positions.data(), 0, input.vertexCount(),
                                                       4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                       input.triangles.data(), 0, input.triangles.size(),
                                                       KYX_AUDIO_SCALAR_UINT32, &group, 1, nullptr),
              0);
  }
  std::uint64_t pointCount() {
    // A function that returns a value cannot use ASSERT, so after a failed call the caller would
    // get this 99.
    std::uint64_t count = 99;
    EXPECT_EQ(KYXA(kyxAudio_SceneIRGetPointCount)(set, &count), 0);
    return count;
  }
  kyxAudioSceneIRStatus status() { return KYXA(kyxAudio_SceneIRGetStatus)(set); }
  // Simulates three custom points in a closed 6 x 3 x 4 box on one thread and
  // answers the written set.
  std::vector<unsigned char> simulateThreePointsInAShoebox() {
    std::vector<unsigned char> bytes;
    upload(closedBox(kShoeboxLow, kShoeboxHigh, 1));
    const float points[] = {1, 1.5f, 1, 5, 1.5f, 3, 3, 1.5f, 2};
    parameters.threadCount = 1;
    EXPECT_EQ(KYXA(kyxAudio_SceneIRComputeCustomPoints)(set, scene, points, 3, &parameters), 0);
    EXPECT_EQ(status(), 3u);
    // Only the write callback and the user pointer are filled in; writing succeeds without the
    // other two.
    const kyxAudioSerializer out{nullptr, appendBytes, nullptr, &bytes};
    EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteData)(set, &out), 0);
    return bytes;
  }
  // The wall test measures its expected distances from these same bounds, so a change here moves
  // both the mesh and the expectation.
  static constexpr float kShoeboxLow[3] = {0, 0, 0}, kShoeboxHigh[3] = {6, 3, 4};

  kyxAudioSceneIR_* set = nullptr;
  kyxAudioScene_* scene = nullptr;
  kyxAudioGeometry_* geometry = nullptr;
  kyxAudioObject_* object = nullptr;
  kyxAudioSceneIRParameters parameters{};
};

// What a written set says of its simulated pairs, read along the file's layout:
// header, transform, points (box, probe position, link run), links, edges, bands,
// order, the five value ranges, the pair descriptors, the pair rows and the
// reflection rows.
struct WrittenPairs {
  struct Point {
    float probe[3];
    // The run indexes links and descriptors alike: pair j of a point is descriptors[firstLink +
    // j].
    std::uint32_t firstLink, linkCount;
  };
  std::vector<Point> points;
  std::uint32_t links = 0, bands = 0, directions = 0;
  // Low and high of each coded quantity: row 0 holds decay times, 1 levels, 2 directional values,
  // and 4 the listener's distances to the reflection planes.
  float ranges[5][2] = {};
  // One word per link: the top four bits count the pair's reflections, the low 28 give its first
  // reflection row. 0x20000005 means rows 5 and 6, and a pair can have at most 15.
  std::vector<std::uint32_t> descriptors;
  std::vector<unsigned char> pairRows, reflectionRows;
  bool complete = false;

  explicit WrittenPairs(const std::vector<unsigned char>& bytes) : bytes_(bytes) {
    // Skips the 16-byte header and the transform of twelve floats, which puts the point count at
    // byte 64.
    at_ = 16 + 12 * 4;
    points.resize(take<std::uint32_t>());
    for (Point& point : points) {
      at_ += 8 * 4;  // region box
      for (float& c : point.probe) c = take<float>();
      at_ += 4;
      point.firstLink = take<std::uint32_t>();
      point.linkCount = take<std::uint32_t>();
      at_ += 4;
    }
    const std::size_t n = points.size();
    links = take<std::uint32_t>();
    // Link targets use a width that depends on the number of points: one byte up to 255, two up to
    // 65535, four beyond. Three points need one byte per link. A wrong width here would misplace
    // every later field.
    at_ += links * (n <= 255 ? 1 : n <= 65535 ? 2 : 4);
    const std::uint32_t edges = take<std::uint32_t>();
    // 60 bytes for each edge. The edge links that follow are sized by the number of edges, not of
    // points.
    at_ += edges * (12 * 4 + 3 * 4);
    at_ += take<std::uint32_t>() * (edges <= 255 ? 1 : edges <= 65535 ? 2 : 4);
    bands = take<std::uint32_t>();
    at_ += bands * 4 + 4;  // band centres, order
    directions = take<std::uint32_t>();
    // The comma operator runs its left side first, so low is read before high, in file order.
    for (auto& range : ranges) range[0] = take<float>(), range[1] = take<float>();
    descriptors.resize(take<std::uint32_t>());
    for (std::uint32_t& d : descriptors) d = take<std::uint32_t>();
    // This count and the one for the reflection rows are 64-bit; taking 32 bits would leave the
    // cursor four bytes short.
    pairRows.resize(take<std::uint64_t>());
    for (unsigned char& b : pairRows) b = take<unsigned char>();
    reflectionRows.resize(take<std::uint64_t>());
    for (unsigned char& b : reflectionRows) b = take<unsigned char>();
    // True only when the cursor lands exactly on the end. Leftover bytes leave it short, and a
    // truncated file sends it past, so the tests assert this before trusting the fields.
    complete = at_ == bytes_.size();
  }

 private:
  template <class T>
  T take() {
    T value{};
    // A read past the end yields zero but still moves the cursor, which is how complete notices
    // it. memcpy is used because one-byte links can leave later fields unaligned.
    if (at_ + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  // A reference, not a copy: the vector has to outlive this object, so the tests keep it in a
  // local of their own.
  const std::vector<unsigned char>& bytes_;
  std::size_t at_ = 0;
};

// Records the progress calls and cancels at one of them.
struct ProgressLog {
  std::vector<std::pair<std::string, float>> calls;
  std::string cancelText;
  // -1 equals none of the progress values the tests expect, so a log cancels nothing until a test
  // sets this field.
  float cancelAt = -1;

  static std::int32_t report(void* user, const char* text, float progress) {
    auto* log = static_cast<ProgressLog*>(user);
    // The call is logged before the decision, so a cancelling call is the last entry. Returning 0
    // cancels and 1 goes on; the progress must match exactly.
    log->calls.push_back({text, progress});
    return log->cancelText == text && log->cancelAt == progress ? 0 : 1;
  }
};

TEST_F(SceneIRCompute, RefusesMissingArguments) {
  const float point[3] = {0, 1, 0};
  struct Case {
    const char* what;
    std::int32_t code;
  };
  // The calls run while the array is built; the loop only compares their codes.
  const Case cases[] = {
      {"no set", KYXA(kyxAudio_SceneIRCompute)(nullptr, scene, nullptr)},
      {"no scene", KYXA(kyxAudio_SceneIRCompute)(set, nullptr, nullptr)},
      {"no points", KYXA(kyxAudio_SceneIRComputeCustomPoints)(set, scene, nullptr, 1, nullptr)},
      {"no point count", KYXA(kyxAudio_SceneIRComputeCustomPoints)(set, scene, point, 0, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, 2001) << c.what;
  // Without geometry automatic placement finds no candidate; a given point still
  // makes one.
  EXPECT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, nullptr), 2000);
  EXPECT_EQ(status(), 0u);
  // Null parameters are accepted, and the set that has just failed can be computed again.
  EXPECT_EQ(KYXA(kyxAudio_SceneIRComputeCustomPoints)(set, scene, point, 1, nullptr), 0);
  EXPECT_EQ(pointCount(), 1u);
}

TEST_F(SceneIRCompute, CustomPointsOnAShoeboxGiveOnePointEach) {
  const float lo[3] = {0, 0, 0}, hi[3] = {6, 3, 4};
  upload(closedBox(lo, hi, 1));
  const float points[] = {1, 1.5f, 1, 5, 1.5f, 3, 3, 1.5f, 2, 2, 1, 3};
  parameters.flags |= 4;  // points only
  ProgressLog log;
  parameters.progressCallback = ProgressLog::report;
  parameters.userData = &log;
  ASSERT_EQ(KYXA(kyxAudio_SceneIRComputeCustomPoints)(set, scene, points, 4, &parameters), 0);
  EXPECT_EQ(status(), 1u);
  EXPECT_EQ(pointCount(), 4u);
  // The exact calls in order. Given points pass no 0.5 step, the one at which the cancelling test
  // stops automatic placement.
  const std::vector<std::pair<std::string, float>> expected = {
      {"Configuring scene", 0}, {"Configuring scene", 1}, {"Mapping scene", 0},   {"Mapping scene", 0.1f},
      {"Mapping scene", 0.3f},  {"Mapping scene", 0.7f},  {"Mapping scene", 0.8f}, {"Mapping scene", 0.85f},
      {"Mapping scene", 1}};
  EXPECT_EQ(log.calls, expected);
}

// The simulation's updates fill its pairs although it skips the render passes: every
// link gets its descriptor and row, and the descriptors hand out the reflection rows
// one after the other.
TEST_F(SceneIRCompute, SimulatedCustomPointsOnAShoeboxGiveEveryLinkItsRows) {
  const std::vector<unsigned char> bytes = simulateThreePointsInAShoebox();
  const WrittenPairs written(bytes);
  ASSERT_TRUE(written.complete);
  ASSERT_EQ(written.points.size(), 3u);
  ASSERT_GT(written.links, 0u);
  EXPECT_EQ(written.descriptors.size(), written.links);
  // A pair row has two bytes per band and one per direction; with 8 bands and 4 directions, say,
  // that is 20 bytes.
  EXPECT_EQ(written.pairRows.size(), std::size_t(written.links) * (2 * written.bands + written.directions));
  // Sum of the counts so far, which is where the next run must start. Counts of 2, 0 and 3 put the
  // first pair at 0 and the third at 2; the second has no rows, so its start is not checked.
  std::uint32_t reflections = 0;
  for (std::uint32_t d : written.descriptors) {
    if (d >> 28) {
      EXPECT_EQ(d & 0xfffffffu, reflections);
    }
    reflections += d >> 28;
  }
  // A reflection row is one byte per band, three for the plane's normal and one for its distance.
  EXPECT_EQ(written.reflectionRows.size(), std::size_t(reflections) * (written.bands + 4));
}

// Every kept reflection's plane is a wall of the box, seen from its pair's listener:
// an axis normal facing into the room and the listener's distance to that wall.
TEST_F(SceneIRCompute, SimulatedReflectionsLieOnTheShoeboxWalls) {
  const std::vector<unsigned char> bytes = simulateThreePointsInAShoebox();
  const WrittenPairs written(bytes);
  ASSERT_TRUE(written.complete);
  const float* range = written.ranges[4];
  EXPECT_GT(range[0], 0.0f);
  EXPECT_GT(range[1], 0.0f);
  EXPECT_GT(written.ranges[3][1], 0.0f);
  const std::size_t stride = written.bands + 4;
  std::uint32_t reflections = 0;
  for (const WrittenPairs::Point& point : written.points) {
    for (std::uint32_t j = 0; j < point.linkCount; ++j) {
      const std::uint32_t d = written.descriptors.at(point.firstLink + j);
      for (std::uint32_t r = d & 0xfffffffu; r < (d & 0xfffffffu) + (d >> 28); ++r, ++reflections) {
        // Has to hold before the row is touched, since a bad descriptor would point outside the
        // vector.
        ASSERT_LE((r + 1) * stride, written.reflectionRows.size());
        const unsigned char* row = written.reflectionRows.data() + r * stride;
        // Normals are signed bytes with 127 for a full unit, so an axis normal has one component
        // at 127 or -127. With none, axis stays -1 and the test stops there instead of indexing
        // with it.
        int axis = -1;
        for (int a = 0; a < 3; ++a)
          if (std::abs(std::int8_t(row[written.bands + a])) == 127) axis = a;
        ASSERT_GE(axis, 0) << "reflection " << r;
        const bool positive = std::int8_t(row[written.bands + axis]) > 0;
        // A normal facing into the room is positive on the low wall and negative on the high one.
        // For a probe at x = 1 in the 6 wide box, the low wall is 1 away and the high wall 5.
        const float wall = positive ? point.probe[axis] - kShoeboxLow[axis] : kShoeboxHigh[axis] - point.probe[axis];
        const float x = float(row[written.bands + 3]) / 255.0f;
        // The byte codes the square root of the position in the range, so steps are widest at the
        // far end, where one is about 2 * (high - low) / 255. With a range of 1 to 5, byte 128
        // decodes to about 2.01 and the tolerance is about 0.031.
        const float step = 2.0f * (range[1] - range[0]) / 255.0f;
        EXPECT_NEAR(range[0] + x * x * (range[1] - range[0]), wall, step) << "reflection " << r;
      }
    }
  }
  // Without this, a set with no reflections would pass the loops above unchecked.
  EXPECT_GT(reflections, 0u);
}

// The pairs' late field: decay times of a small reverberant room and levels widen
// their ranges, and the rows code them with the directional values decoded from the
// field's first-order terms.
TEST_F(SceneIRCompute, SimulatedPairsKeepTheirLateField) {
  const std::vector<unsigned char> bytes = simulateThreePointsInAShoebox();
  const WrittenPairs written(bytes);
  ASSERT_TRUE(written.complete);
  EXPECT_GT(written.ranges[0][0], 0.05f);  // decay times in seconds
  EXPECT_LT(written.ranges[0][1], 5.0f);
  EXPECT_GT(written.ranges[1][1], 0.0f);  // levels
  EXPECT_LT(written.ranges[2][0], written.ranges[2][1]);  // directional values
  const std::size_t row = 2 * written.bands + written.directions;
  std::size_t rowsWithLevels = 0;
  for (std::size_t p = 0; p < written.descriptors.size(); ++p) {
    bool any = false;
    // Looks at the two bytes per band that lead each row and leaves the directional bytes out,
    // since those could be nonzero on their own. One such row among the pairs is enough for the
    // test.
    for (std::size_t b = 0; b < 2 * written.bands; ++b) any |= written.pairRows[p * row + b] != 0;
    rowsWithLevels += any;
  }
  EXPECT_GT(rowsWithLevels, 0u);
}

TEST_F(SceneIRCompute, AutomaticPointsFillBothRoomsAndTheSimulationRestoresTheContext) {
  upload(twoRoomsWithDoor());
  // Read before the computation, so that the values found afterwards can be compared with what the
  // caller had.
  kyxAudioContextFlags flags = 0;
  float rays = 0, threads = 0;
  ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &flags), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextGetPropertyf)(context, 8, &rays), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextGetPropertyf)(context, 1, &threads), 0);
  parameters.threadCount = 1;
  ASSERT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, &parameters), 0);
  EXPECT_EQ(status(), 3u);
  const std::uint64_t count = pointCount();
  ASSERT_GE(count, 2u);
  std::vector<float> points(3 * count);
  ASSERT_EQ(KYXA(kyxAudio_SceneIRGetPoints)(set, points.data(), count), 0);
  bool left = false, right = false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const float x = points[3 * i], y = points[3 * i + 1];
    // Sorts points by the sign of x and counts only those with a height between 0 and 3, so one
    // stray point above or below cannot stand for a room.
    if (y > 0 && y < 3) (x < 0 ? left : right) = true;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(right);
  kyxAudioContextFlags after = 0;
  float raysAfter = 0, threadsAfter = 0;
  ASSERT_EQ(KYXA(kyxAudio_ContextGetFlags)(context, &after), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextGetPropertyf)(context, 8, &raysAfter), 0);
  ASSERT_EQ(KYXA(kyxAudio_ContextGetPropertyf)(context, 1, &threadsAfter), 0);
  EXPECT_EQ(after, flags);
  EXPECT_EQ(raysAfter, rays);
  EXPECT_EQ(threadsAfter, threads);
}

TEST_F(SceneIRCompute, CancellingWhileMappingLeavesTheSetEmptyAndTheObjectInPlace) {
  upload(twoRoomsWithDoor());
  // Neither this nor the set's frame is the identity, so an object left at the identity or moved
  // into the set's frame would fail the comparison at the end.
  const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetTransform)(object, moved), 0);
  const float setFrame[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 2, 0, 1, 1};
  ASSERT_EQ(KYXA(kyxAudio_SceneIRSetTransform)(set, setFrame), 0);
  // A first computation fills the set; a cancelled one empties it again.
  parameters.flags |= 4;
  ASSERT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, &parameters), 0);
  ASSERT_GT(pointCount(), 0u);
  ProgressLog log;
  log.cancelText = "Mapping scene";
  log.cancelAt = 0.5f;
  parameters.progressCallback = ProgressLog::report;
  parameters.userData = &log;
  EXPECT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, &parameters), 2000);
  // The log ends with the cancelling call, so nothing more is reported once the callback has
  // answered 0.
  EXPECT_EQ(log.calls.back(), (std::pair<std::string, float>{"Mapping scene", 0.5f}));
  EXPECT_EQ(status(), 0u);
  EXPECT_EQ(pointCount(), 0u);
  float now[16];
  ASSERT_EQ(KYXA(kyxAudio_ObjectGetTransform)(object, now), 0);
  EXPECT_EQ(std::memcmp(now, moved, sizeof now), 0);
  // Cancelling before anything changed leaves the set as it was.
  parameters.progressCallback = nullptr;
  // The object and the emptied set can be used again after a cancelled run. Bit 4 is still on,
  // hence status 1 at the end.
  ASSERT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, &parameters), 0);
  const std::uint64_t placed = pointCount();
  log.calls.clear();
  log.cancelText = "Configuring scene";
  // The first progress call of a run. Cancelling there leaves the earlier points and status 1,
  // whereas a stop during mapping gave an empty set and status 0.
  log.cancelAt = 0;
  parameters.progressCallback = ProgressLog::report;
  EXPECT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, &parameters), 2000);
  EXPECT_EQ(pointCount(), placed);
  EXPECT_EQ(status(), 1u);
}

TEST_F(SceneIRCompute, TheEdgeGraphFlagAddsTheSceneDiffractionEdges) {
  upload(twoRoomsWithDoor());
  // Computes afresh into the same set with exactly these flags and answers the size of the written
  // file. Bit 4 stays on in both uses, so no pair data adds to either size.
  auto written = [&](std::uint32_t flags) {
    parameters.flags = flags;
    EXPECT_EQ(KYXA(kyxAudio_SceneIRCompute)(set, scene, &parameters), 0);
    EXPECT_EQ(status(), 1u);
    std::vector<unsigned char> bytes;
    const kyxAudioSerializer out{nullptr, appendBytes, nullptr, &bytes};
    EXPECT_EQ(KYXA(kyxAudio_SceneIRWriteData)(set, &out), 0);
    return bytes.size();
  };
  // The baseline differs from the second run only in bit 8, so the growth comes from that flag. It
  // has to exceed 256 bytes.
  const std::size_t plain = written(2 | 4);
  // The door jambs, the room corners and the walls' ends: well over one edge node
  // (64 bytes or more) beyond the points.
  EXPECT_GT(written(2 | 4 | 8), plain + 64 * 4);
}

}  // namespace

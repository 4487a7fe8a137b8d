/*
 * Checks that a SceneIR survives a trip through its stored form and that broken input is turned
 * away. Sets built by makeSet go through writeSceneIR into a ByteSink and come back through
 * readSceneIR from a ByteSource, whose recorded call sizes let some tests pin the layout as well
 * as the values. Several tests patch bytes at fixed offsets, so a change to the header, the
 * transform or the point record has to be matched here. The last group repeats the trip with real
 * files in a temporary directory and checks the OBJ dump of the point graph.
 */
#include <gtest/gtest.h>
#include <testkit/temp_dir.h>

#include <cfloat>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "geometric/scene_ir_file.h"
#include "geometric/serializer.h"
#include "geometric_data/scene_ir_fixtures.h"

namespace {

using kyxa::SceneIR;

// The source keeps a reference to the bytes, so a temporary passed here is fine: it lives until
// the whole call expression ends.
bool readBytes(SceneIR& set, const std::vector<std::uint8_t>& bytes) {
  ByteSource source{bytes};
  return kyxa::readSceneIR(set, source.serializer());
}

// Binary mode keeps line endings as they are on disk, which the byte-exact comparisons need. A
// file that cannot be opened reads as an empty string.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The header's 5 calls, the transform's 12 and the point count's 1, then 15 for
// each point record: the call that writes the point link list's count.
std::size_t linkCountCall(std::size_t points) { return 5 + 12 + 1 + 15 * points; }

// The transform mixes a rotation, a scale of 2 and a shift, so a swapped row or a lost element
// shows up in the comparison.
TEST(SceneIRFile, WritingAndReadingReproducesEveryStoredField) {
  SceneIR set;
  makeSet(set, 12, 3, 5, 8, 2);
  const float axes[4][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}, {1, 2, 3}};
  set.setTransform(axes);
  SceneIR loaded;
  ASSERT_TRUE(readBytes(loaded, writtenBytes(set)));
  expectSameStoredFields(set, loaded);
  // The recomputed parts: edge directions and lengths, band edges.
  EXPECT_FLOAT_EQ(loaded.edgeNodes[12].length, 3.0f);
  // The 12 point nodes come first in edgeNodes, so index 12 is the first line edge, running from z
  // = 0 to z = 3.
  EXPECT_FLOAT_EQ(loaded.edgeNodes[12].direction[2], 1.0f);
  EXPECT_FLOAT_EQ(loaded.bands.back().edge, 20000.0f);
  std::vector<std::uint32_t> found;
  // The box lies inside point 4's region, x from 4 to 5, in the set's own coordinates; the
  // transform set above does not enter into the query. A hit also shows that the loaded set can be
  // searched without a separate rebuild.
  EXPECT_TRUE(loaded.findPointsByBox({{4.2f, 0.1f, 0.1f}, {4.3f, 0.2f, 0.2f}}, found));
  EXPECT_EQ(found, (std::vector<std::uint32_t>{4}));
}

// Sets of the higher orders store their order's direction count and read back.
TEST(SceneIRFile, SetsOfOrdersFiveToEightKeepTheirDirectionCounts) {
  struct Case {
    std::uint64_t order;
    std::uint64_t directions;
  };
  // The counts are spelled out here because makeSet takes its own from directionSetForOrder;
  // comparing only the two sets would miss a wrong table.
  for (const Case c : {Case{5, 70}, Case{6, 94}, Case{7, 120}, Case{8, 156}}) {
    SceneIR set;
    makeSet(set, 6, 2, 2, 4, c.order);
    ASSERT_EQ(set.directionCount, c.directions) << c.order;
    SceneIR loaded;
    ASSERT_TRUE(readBytes(loaded, writtenBytes(set))) << c.order;
    EXPECT_EQ(loaded.order, c.order);
    EXPECT_EQ(loaded.directionCount, c.directions);
  }
}

// One link per point makes the link count equal the point count. 200 points need 1 byte per link,
// 300 need 2 and 70000 need 4.
TEST(SceneIRFile, LinkWidthFollowsTheCountTheLinksIndex) {
  const std::vector<std::pair<std::uint32_t, std::uint64_t>> cases = {{200, 1}, {300, 2}, {70000, 4}};
  for (auto [points, width] : cases) {
    SceneIR set, loaded;
    makeSet(set, points, 1, 0);
    ByteSink sink;
    ASSERT_TRUE(kyxa::writeSceneIR(set, sink.serializer()));
    const std::size_t at = linkCountCall(points);
    EXPECT_EQ(sink.calls[at], 4u);
    // A run holds at most 4096 links, whatever their width: 300 points give one run of 300 * 2 =
    // 600 bytes, while 70000 give a first run of 4096 * 4 = 16384.
    EXPECT_EQ(sink.calls[at + 1], std::min<std::uint64_t>(points, 4096) * width) << points;
    ASSERT_TRUE(readBytes(loaded, sink.bytes));
    EXPECT_EQ(loaded.links, set.links);
  }
}

// 100 points with 50 links each make 5000 one-byte links, so the writer needs a run of 4096 and
// one of 904, while the reader asks for all 5000 at once.
TEST(SceneIRFile, ListsAreWrittenInRunsAndReadInOneCall) {
  SceneIR set, loaded;
  makeSet(set, 100, 50, 0);
  ASSERT_EQ(set.links.size(), 5000u);
  ByteSink sink;
  ASSERT_TRUE(kyxa::writeSceneIR(set, sink.serializer()));
  const std::size_t at = linkCountCall(100);
  EXPECT_EQ(sink.calls[at + 1], 4096u);
  EXPECT_EQ(sink.calls[at + 2], 904u);
  EXPECT_EQ(sink.calls[at + 3], 4u);  // the edge count follows
  ByteSource source{sink.bytes};
  ASSERT_TRUE(kyxa::readSceneIR(loaded, source.serializer()));
  EXPECT_NE(std::find(source.calls.begin(), source.calls.end(), 5000u), source.calls.end());
  EXPECT_EQ(loaded.links, set.links);
}

TEST(SceneIRFile, OlderAndNewerVersions) {
  SceneIR set, loaded;
  makeSet(set, 6, 2);
  const float axes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}};
  set.setTransform(axes);
  std::vector<std::uint8_t> bytes = writtenBytes(set);
  std::vector<std::uint8_t> newer = bytes;
  // Byte 10 holds the version. A higher number is still read with the current layout, transform
  // included.
  newer[10] = 7;
  ASSERT_TRUE(readBytes(loaded, newer));
  EXPECT_EQ(loaded.transform[3][0], 5.0f);
  std::vector<std::uint8_t> older = bytes;
  older[10] = 1;
  // Version 1 has no transform: its 12 floats fill the 48 bytes from 16 to 64, straight after the
  // header. The same target still holds the shift of 5 from the load before, so the checks below
  // prove that the reader puts the identity back.
  older.erase(older.begin() + 16, older.begin() + 64);
  ASSERT_TRUE(readBytes(loaded, older));
  EXPECT_EQ(loaded.transform[3][0], 0.0f);
  EXPECT_EQ(loaded.transform[0][0], 1.0f);
  EXPECT_EQ(loaded.points.size(), 6u);
}

// The loaded status follows from what the data holds, not from the status of the set that was
// written: placed still carries 3 from makeSet but loads as 1, because it has no pair data.
TEST(SceneIRFile, StatusAfterALoad) {
  SceneIR computed, placed, noPoints, mismatched, loaded;
  makeSet(computed, 5, 2);
  makeSet(placed, 5, 2);
  placed.pairDescriptors.clear();
  placed.pairData.clear();
  placed.reflectionData.clear();
  makeSet(noPoints, 0, 0, 0);
  // makeSet leaves a set without points at status 0, which the writer refuses, so it is raised by
  // hand to get any bytes at all.
  noPoints.status = SceneIR::kPlaced;
  makeSet(mismatched, 5, 2);
  // 5 points with 2 links make 10 pairs. Descriptors and data are both cut to 9, so they agree
  // with each other but not with the links; the set then loads as placed only.
  mismatched.pairDescriptors.pop_back();
  mismatched.pairData.resize(9 * mismatched.pairRowBytes());
  const std::vector<std::pair<const SceneIR*, std::uint32_t>> cases = {
      {&computed, 3}, {&placed, 1}, {&noPoints, 0}, {&mismatched, 1}};
  for (auto [set, status] : cases) {
    ASSERT_TRUE(readBytes(loaded, writtenBytes(*set)));
    EXPECT_EQ(loaded.status, status);
  }
}

TEST(SceneIRFile, NoRangeSetsWriteEmptyRanges) {
  SceneIR set, loaded;
  makeSet(set, 3, 1);
  set.rangeSets.clear();
  // Three stale entries in the target show that a load replaces the list and does not append to
  // it.
  loaded.rangeSets.resize(3);
  ASSERT_TRUE(readBytes(loaded, writtenBytes(set)));
  ASSERT_EQ(loaded.rangeSets.size(), 1u);
  for (auto& range : loaded.rangeSets[0].ranges) {
    // An empty range is stored inverted, with its minimum above its maximum.
    EXPECT_EQ(range[0], FLT_MAX);
    EXPECT_EQ(range[1], -FLT_MAX);
  }
}

TEST(SceneIRFile, EveryTruncationIsRefusedAndLeavesTheSetCleared) {
  SceneIR set, loaded;
  makeSet(set, 4, 2, 2);
  const std::vector<std::uint8_t> bytes = writtenBytes(set);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    // The full load comes first in each round so that the target has points to lose; otherwise the
    // check for an empty set would prove nothing.
    ASSERT_TRUE(readBytes(loaded, bytes));
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
    ASSERT_FALSE(readBytes(loaded, cut)) << length;
    ASSERT_EQ(loaded.status, 0u);
    ASSERT_TRUE(loaded.points.empty()) << length;
  }
}

TEST(SceneIRFile, MalformedSetsAreRefusedAndLeaveTheSetCleared) {
  // Each case breaks the set before it is written, or the bytes after.
  struct Case {
    const char* name;
    std::function<void(SceneIR&)> set;
    std::function<void(std::vector<std::uint8_t>&)> bytes;
  };
  // The numbers fit a set of 6 points, 12 links, 8 edge nodes, 4 edge links and 4 reflections.
  // Each index is just past its end or each run overshoots: point 5 starts at link 10, so 3
  // neighbours reach 13, and reflections 3 to 5 pass the 4 stored. The writer lets such sets
  // through, so it is the reader that has to catch them. The point count sits at byte 64, after
  // the 16-byte header and the 48-byte transform.
  const std::vector<Case> cases = {
      {"magic", nullptr, [](std::vector<std::uint8_t>& b) { b[4] = 'M'; }},
      {"point link beyond the points", [](SceneIR& s) { s.links[3] = 6; }, nullptr},
      {"link run beyond the list", [](SceneIR& s) { s.points[5].neighbourCount = 3; }, nullptr},
      {"edge link beyond the edges", [](SceneIR& s) { s.edgeLinks[0] = 9; }, nullptr},
      {"edge run beyond the list", [](SceneIR& s) { s.edgeNodes[7].sideBCount = 4; }, nullptr},
      {"reflections beyond the data", [](SceneIR& s) { s.pairDescriptors[1] = (3u << 28) | 3u; }, nullptr},
      {"pair data size", [](SceneIR& s) { s.pairData.pop_back(); }, nullptr},
      {"reflection row size", [](SceneIR& s) { s.reflectionData.push_back(0); }, nullptr},
      {"direction count", [](SceneIR& s) { s.directionCount = 5; }, nullptr},
      {"point count beyond the bytes", nullptr, [](std::vector<std::uint8_t>& b) { std::memset(b.data() + 64, 0xFF, 4); }},
  };
  for (const Case& c : cases) {
    SceneIR set, loaded, good;
    makeSet(set, 6, 2, 2);
    if (c.set) c.set(set);
    std::vector<std::uint8_t> bytes = writtenBytes(set);
    if (c.bytes) c.bytes(bytes);
    // Fills the target with a valid set, so that expectCleared sees the failed read empty it.
    ASSERT_TRUE(readBytes(loaded, writtenBytes(*makeSet(good, 3, 1))));
    EXPECT_FALSE(readBytes(loaded, bytes)) << c.name;
    expectCleared(loaded);
  }
}

TEST(SceneIRFile, ShortWritesStopTheWriterAndUnplacedSetsAreRefused) {
  SceneIR set;
  makeSet(set, 4, 1);
  ByteSink sink;
  // The limit falls in the middle of the stream: the sink takes exactly 100 bytes, then comes up
  // short, and the writer has to report it.
  sink.limit = 100;
  EXPECT_FALSE(kyxa::writeSceneIR(set, sink.serializer()));
  EXPECT_EQ(sink.bytes.size(), 100u);
  // Without a placed status both writers must refuse before their first byte, which the empty sink
  // confirms.
  set.status = 0;
  ByteSink refused;
  EXPECT_FALSE(kyxa::writeSceneIR(set, refused.serializer()));
  EXPECT_FALSE(kyxa::writeSceneIRGraphOBJ(set, refused.serializer()));
  EXPECT_TRUE(refused.bytes.empty());
}

class SceneIRFiles : public testkit::TempDirTest {};

TEST_F(SceneIRFiles, WriteAndReadThroughAPath) {
  SceneIR set, loaded;
  makeSet(set, 7, 2);
  const std::string path = (temp.path() / "room.scir").string();
  ASSERT_TRUE(kyxa::writeSceneIRFile(set, path.c_str()));
  ASSERT_TRUE(kyxa::readSceneIRFile(loaded, path.c_str()));
  expectSameStoredFields(set, loaded);
  EXPECT_FALSE(kyxa::readSceneIRFile(loaded, (temp.path() / "missing.scir").string().c_str()));
}

// The sets are unplaced, so the refusal has to come before the target file is opened for writing,
// as opening it would already cut it to nothing.
TEST_F(SceneIRFiles, ARefusedWriteLeavesAnExistingFileAsItWas) {
  SceneIR set;
  const auto data = temp.write("old.scir", "kept bytes");
  const auto graph = temp.write("old.obj", "kept text");
  EXPECT_FALSE(kyxa::writeSceneIRFile(set, data.string().c_str()));
  EXPECT_FALSE(kyxa::writeSceneIRGraphOBJFile(set, graph.string().c_str()));
  EXPECT_EQ(fileText(data), "kept bytes");
  EXPECT_EQ(fileText(graph), "kept text");
}

// OBJ vertices count from 1, so the link from point 2 back to point 0 appears as "l 3 1". Each
// link gives one line, in list order.
TEST_F(SceneIRFiles, GraphDumpIsByteExact) {
  SceneIR set;
  makeSet(set, 3, 1, 0);
  set.points[1].centre[0] = -2.25f;
  set.points[2].centre[2] = 1e3f;
  const auto path = temp.path() / "graph.obj";
  ASSERT_TRUE(kyxa::writeSceneIRGraphOBJFile(set, path.string().c_str()));
  EXPECT_EQ(fileText(path),
            "v 0.500000 0.500000 0.500000 \n"
            "v -2.250000 0.500000 0.500000 \n"
            "v 2.500000 0.500000 1000.000000 \n"
            "l 1 2 \n"
            "l 2 3 \n"
            "l 3 1 \n");
  // A placed set without points is a valid dump: it succeeds and replaces the earlier text with an
  // empty file.
  SceneIR empty;
  empty.status = SceneIR::kPlaced;
  ASSERT_TRUE(kyxa::writeSceneIRGraphOBJFile(empty, path.string().c_str()));
  EXPECT_EQ(fileText(path), "");
}

}  // namespace

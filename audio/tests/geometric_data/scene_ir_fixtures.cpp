/*
 * Builds predictable SceneIR sets, supplies in-memory streams for the serializer interface and
 * compares sets field by field. makeSet fills a set directly, without running any simulation, so
 * tests can work out indices, counts and bytes by hand. ByteSink and ByteSource hand out
 * serializers that point back at themselves, so each must stay in place while its serializer is in
 * use. Many tests rely on the exact numbers produced here, so changing a pattern means updating
 * their expectations.
 */
#include "geometric_data/scene_ir_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "geometric/direction_sets.h"
#include "geometric/scene_ir_file.h"
#include "platform/frequency_bands.h"

using kyxa::SceneIR;

// Returns the set it was given, so that a call can be used inside an expression.
SceneIR* makeSet(SceneIR& set, std::uint32_t points, std::uint32_t links, std::uint32_t edges, std::uint32_t bands,
                 std::uint64_t order) {
  set.clear();
  // With at most points - 1 links, the wrap-around below never makes a point link to itself or to
  // the same point twice. No points means no links.
  links = std::min(links, points ? points - 1 : 0);
  for (std::uint32_t i = 0; i < points; ++i) {
    SceneIR::Point p{};
    const float x = float(i);
    const float lo[3] = {x, 0, 0}, hi[3] = {x + 1, 1, 1};
    std::copy_n(lo, 3, p.minimum);
    std::copy_n(hi, 3, p.maximum);
    const float probe[3] = {x + 0.5f, 0.5f, 0.5f};
    std::copy_n(probe, 3, p.centre);
    // Runs are packed without gaps: with 2 links, point 4 owns links 8 and 9, and in a set of 5
    // points they lead to points 0 and 1.
    p.firstNeighbour = i * links;
    p.neighbourCount = links;
    p.userValue = 1000 + i;
    set.points.push_back(p);
    for (std::uint32_t k = 1; k <= links; ++k) set.links.push_back((i + k) % points);
  }
  // Point nodes come before the line edges, so node i stands for point i and line edge e is node
  // points + e. Their start and end coincide at the probe.
  for (std::uint32_t i = 0; i < points; ++i) {
    kyxa::SceneDiffractionEdge node{};
    std::copy_n(set.points[i].centre, 4, node.start);
    std::copy_n(set.points[i].centre, 4, node.end);
    set.edgeNodes.push_back(node);
  }
  for (std::uint32_t e = 0; e < edges; ++e) {
    kyxa::SceneDiffractionEdge edge{};
    const float start[3] = {float(e), 2, 0}, end[3] = {float(e), 2, 3};
    std::copy_n(start, 3, edge.start);
    std::copy_n(end, 3, edge.end);
    edge.normalA[0] = 1;
    edge.normalB[1] = 1;
    edge.direction[2] = 1;
    edge.length = 3;
    // Taken before the links are pushed, so it marks where this edge's run begins: side A first,
    // then side B.
    edge.listStart = std::uint32_t(set.edgeLinks.size());
    edge.sideACount = 1;
    edge.sideBCount = points ? 1 : 0;
    // Side A leads to the next line edge, the last one back to the first; a single edge links to
    // itself. Side B leads to a point node and is left out when there are none, which is why
    // sideBCount can be 0.
    set.edgeLinks.push_back(points + (e + 1) % edges);
    if (points) set.edgeLinks.push_back(e % points);
    set.edgeNodes.push_back(edge);
  }
  kyxa::FrequencyBands table(std::int32_t(bands), 40.0f, 15000.0f);
  for (std::int32_t b = 0; b < table.count(); ++b) set.bands.push_back({table.centre(b), table.edge(b)});
  set.order = order;
  kyxa::directionSetForOrder(order, set.directionCount);
  SceneIR::RangeSet ranges{};
  for (int r = 0; r < 5; ++r) {
    ranges.ranges[r][0] = float(r);
    ranges.ranges[r][1] = float(r) + 2.0f;
  }
  set.rangeSets.assign(1, ranges);
  std::uint32_t reflections = 0;
  // A descriptor keeps the index of its first reflection in the low 28 bits and the count in the
  // top 4. Pair 3 gets index 1 with count 1, and pair 4 gets index 2 with count 0.
  for (std::size_t k = 0; k < set.links.size(); ++k) {
    const std::uint32_t count = k % 3 == 0 ? 1 : 0;
    set.pairDescriptors.push_back(reflections | (count << 28));
    reflections += count;
  }
  set.pairData.resize(set.links.size() * set.pairRowBytes());
  // The step of 7 is odd, so the byte values repeat only after 256 entries and a row copied from
  // the wrong place is likely to differ.
  for (std::size_t i = 0; i < set.pairData.size(); ++i) set.pairData[i] = std::uint8_t(i * 7 + 3);
  set.reflectionData.resize(reflections * set.reflectionRowBytes());
  for (std::size_t i = 0; i < set.reflectionData.size(); ++i) set.reflectionData[i] = std::uint8_t(i * 5 + 1);
  set.rebuildPointHierarchy();
  // A set without points ends at status 0 and one without links is only placed; tests that need
  // more from such sets raise the status themselves.
  set.status = points ? (set.links.empty() ? SceneIR::kPlaced : SceneIR::kPlaced | SceneIR::kSimulated) : 0;
  return &set;
}

kyxAudioSerializer ByteSink::serializer() {
  auto write = [](void* user, const void* source, std::uint64_t n) -> std::uint64_t {
    ByteSink& sink = *static_cast<ByteSink*>(user);
    // Records the size asked for, not the size taken, so a short write still shows the full
    // request.
    sink.calls.push_back(n);
    // Takes what still fits: with a limit of 100 and 96 bytes held, a write of 8 accepts 4. The
    // inner min keeps the unsigned subtraction from wrapping if the sink already holds more than
    // the limit.
    const std::uint64_t accepted = std::min<std::uint64_t>(n, sink.limit - std::min(sink.limit, sink.bytes.size()));
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    sink.bytes.insert(sink.bytes.end(), bytes, bytes + accepted);
    return accepted;
  };
  return {nullptr, write, nullptr, this};
}

kyxAudioSerializer ByteSource::serializer() {
  auto read = [](void* user, void* destination, std::uint64_t n) -> std::uint64_t {
    ByteSource& source = *static_cast<ByteSource*>(user);
    source.calls.push_back(n);
    // The position never passes the end, so the subtraction cannot wrap. At the end of the data
    // the count falls short or to 0, which is how the reader learns of a truncated stream.
    const std::uint64_t count = std::min<std::uint64_t>(n, source.bytes.size() - source.position);
    if (count) std::memcpy(destination, source.bytes.data() + source.position, count);
    source.position += count;
    return count;
  };
  return {read, nullptr, nullptr, this};
}

std::vector<std::uint8_t> writtenBytes(const SceneIR& set) {
  ByteSink sink;
  // A failed write is reported but does not stop the test; the caller then gets whatever bytes
  // were accepted.
  EXPECT_TRUE(kyxa::writeSceneIR(set, sink.serializer()));
  return sink.bytes;
}

// Stored values must match exactly, while recomputed ones such as the inverse, edge directions and
// lengths get a tolerance. A failed ASSERT leaves only this helper, not the calling test.
void expectSameStoredFields(const SceneIR& a, const SceneIR& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(a.transform[r][c], b.transform[r][c]);
      EXPECT_NEAR(a.inverse[r][c], b.inverse[r][c], 1e-6f);
    }
  ASSERT_EQ(a.points.size(), b.points.size());
  // Compares raw bytes up to the end of userValue; whatever follows it in the record is not
  // compared.
  for (std::size_t i = 0; i < a.points.size(); ++i)
    ASSERT_EQ(std::memcmp(&a.points[i], &b.points[i], offsetof(SceneIR::Point, userValue) + 4), 0) << "point " << i;
  EXPECT_EQ(a.links, b.links);
  EXPECT_EQ(a.linkDistances, b.linkDistances);
  ASSERT_EQ(a.edgeNodes.size(), b.edgeNodes.size());
  for (std::size_t i = 0; i < a.edgeNodes.size(); ++i) {
    const kyxa::SceneDiffractionEdge &x = a.edgeNodes[i], &y = b.edgeNodes[i];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(x.start[k], y.start[k]);
      EXPECT_EQ(x.end[k], y.end[k]);
      EXPECT_EQ(x.normalA[k], y.normalA[k]);
      EXPECT_EQ(x.normalB[k], y.normalB[k]);
      EXPECT_NEAR(x.direction[k], y.direction[k], 1e-6f);
    }
    EXPECT_NEAR(x.length, y.length, 1e-5f);
    EXPECT_EQ(x.listStart, y.listStart);
    EXPECT_EQ(x.sideACount, y.sideACount);
    EXPECT_EQ(x.sideBCount, y.sideBCount);
  }
  EXPECT_EQ(a.edgeLinks, b.edgeLinks);
  ASSERT_EQ(a.bands.size(), b.bands.size());
  for (std::size_t i = 0; i < a.bands.size(); ++i) {
    EXPECT_EQ(a.bands[i].centre, b.bands[i].centre);
    EXPECT_FLOAT_EQ(a.bands[i].edge, b.bands[i].edge);
  }
  EXPECT_EQ(a.order, b.order);
  EXPECT_EQ(a.directionCount, b.directionCount);
  ASSERT_FALSE(b.rangeSets.empty());
  // Only the first range set is compared, so a must have at least one too.
  EXPECT_EQ(std::memcmp(&a.rangeSets[0], &b.rangeSets[0], sizeof(SceneIR::RangeSet)), 0);
  EXPECT_EQ(a.pairDescriptors, b.pairDescriptors);
  EXPECT_EQ(a.pairData, b.pairData);
  EXPECT_EQ(a.reflectionData, b.reflectionData);
  EXPECT_EQ(a.status, b.status);
}

void expectCleared(const SceneIR& set) {
  EXPECT_EQ(set.status, 0u);
  EXPECT_TRUE(set.points.empty());
  EXPECT_TRUE(set.links.empty());
  EXPECT_TRUE(set.edgeNodes.empty());
  EXPECT_TRUE(set.edgeLinks.empty());
  EXPECT_TRUE(set.bands.empty());
  EXPECT_TRUE(set.pairDescriptors.empty());
  EXPECT_TRUE(set.pairData.empty());
  EXPECT_TRUE(set.reflectionData.empty());
  std::vector<std::uint32_t> found;
  // A box this large would touch any point of a test set, so a miss shows that the search
  // structure was emptied along with the lists.
  EXPECT_FALSE(set.findPointsByBox({{-1e6f, -1e6f, -1e6f}, {1e6f, 1e6f, 1e6f}}, found));
}

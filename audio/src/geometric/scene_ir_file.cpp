/*
 * Stores a scene IR set in a compact binary stream, restores it, and dumps its point graph as
 * text. Reader and writer mirror each other, the same fields in the same order with only counts to
 * tell where arrays end, so a change to one side needs its match on the other. Values that follow
 * from others, such as band edges, edge lengths and directions and the point hierarchy, are not
 * stored but rebuilt on reading. The reader checks runs and indices as it goes, and a failure
 * while reading the stream empties the set.
 */
#include "geometric/scene_ir_file.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "geometric/atomic_file.h"
#include "geometric/direction_sets.h"
#include "geometric/serializer.h"

namespace kyxa {
namespace {

constexpr std::uint16_t kVersion = 2;
// Three vectors padded to four floats, then three 4-byte values: 3 * 16 + 12 = 60.
constexpr std::size_t kPointBytes = 60;
// Four vectors of three floats without padding, then three 4-byte values: 4 * 12 + 12 = 60.
constexpr std::size_t kEdgeBytes = 60;
constexpr std::size_t kRunLength = 4096;
// Arrays are read in blocks of at most this many bytes, each taken only once the
// one before arrived, so that a count the stream cannot back costs no more than a
// block (the array itself still grows geometrically).
constexpr std::uint64_t kReadBlock = std::uint64_t(1) << 20;

// Bytes per stored index, chosen from the number of elements the list refers to: 255 elements take
// one byte, 256 already two. The width is not stored, so the thresholds are part of the format and
// both sides have to pass the same range.
unsigned indexWidth(std::uint64_t range) { return range <= 255 ? 1 : (range <= 65535 ? 2 : 4); }

// ---- writing ----

bool writeFloats(const kyxAudioSerializer& s, const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!writeValue(s, values[i])) return false;
  return true;
}

bool writeIndexList(const kyxAudioSerializer& s, const std::vector<std::uint32_t>& list, std::uint64_t range) {
  if (!writeValue(s, std::uint32_t(list.size()))) return false;
  const unsigned width = indexWidth(range);
  std::uint8_t run[kRunLength * 4];
  for (std::size_t first = 0; first < list.size(); first += kRunLength) {
    const std::size_t n = std::min(kRunLength, list.size() - first);
    // Takes the low bytes of each index, which come first on a little-endian machine: with 300
    // elements, index 259 (0x0103) is stored as 03 01. An index has to be below the range to
    // survive this.
    for (std::size_t i = 0; i < n; ++i) std::memcpy(run + i * width, &list[first + i], width);
    if (!writeBytes(s, run, n * width)) return false;
  }
  return true;
}

template <class T>
bool writeBlock(const kyxAudioSerializer& s, const std::vector<T>& block) {
  // An empty block succeeds without a call, as the data pointer of an empty vector may be null.
  return block.empty() || writeBytes(s, block.data(), block.size() * sizeof(T));
}

bool writePoint(const kyxAudioSerializer& s, const SceneIR::Point& p) {
  for (const float* v : {p.minimum, p.maximum, p.centre}) {
    if (!writeFloats(s, v, 3) || !writeValue(s, 0.0f)) return false;
  }
  return writeValue(s, p.firstNeighbour) && writeValue(s, p.neighbourCount) && writeValue(s, p.userValue);
}

bool writeEdge(const kyxAudioSerializer& s, const SceneDiffractionEdge& e) {
  for (const float* v : {e.start, e.end, e.normalA, e.normalB})
    if (!writeFloats(s, v, 3)) return false;
  return writeValue(s, e.listStart) && writeValue(s, e.sideACount) && writeValue(s, e.sideBCount);
}

bool writeBody(const SceneIR& set, const kyxAudioSerializer& s) {
  for (int r = 0; r < 4; ++r)
    if (!writeFloats(s, set.transform[r], 3)) return false;
  if (!writeValue(s, std::uint32_t(set.points.size()))) return false;
  for (const SceneIR::Point& p : set.points)
    if (!writePoint(s, p)) return false;
  if (!writeIndexList(s, set.links, set.points.size())) return false;
  if (!writeValue(s, std::uint32_t(set.edgeNodes.size()))) return false;
  for (const SceneDiffractionEdge& e : set.edgeNodes)
    if (!writeEdge(s, e)) return false;
  if (!writeIndexList(s, set.edgeLinks, set.edgeNodes.size())) return false;
  if (!writeValue(s, std::uint32_t(set.bands.size()))) return false;
  for (const FrequencyBands::Band& band : set.bands)
    if (!writeValue(s, band.centre)) return false;
  if (!writeValue(s, std::uint32_t(set.order)) || !writeValue(s, std::uint32_t(set.directionCount))) return false;
  SceneIR::RangeSet ranges;
  if (set.rangeSets.empty()) {
    // Without a range set the ranges go out inverted, minimum above maximum, so the block still
    // has its ten floats.
    for (auto& range : ranges.ranges) {
      range[0] = FLT_MAX;
      range[1] = -FLT_MAX;
    }
  } else {
    ranges = set.rangeSets[0];
  }
  if (!writeFloats(s, &ranges.ranges[0][0], 10)) return false;
  if (!writeValue(s, std::uint32_t(set.pairDescriptors.size())) || !writeBlock(s, set.pairDescriptors)) return false;
  if (!writeValue(s, std::uint64_t(set.pairData.size())) || !writeBlock(s, set.pairData)) return false;
  return writeValue(s, std::uint64_t(set.reflectionData.size())) && writeBlock(s, set.reflectionData);
}

// ---- reading ----

template <class T>
bool readArray(const kyxAudioSerializer& s, std::vector<T>& out, std::uint64_t count) {
  out.clear();
  const std::uint64_t block = std::max<std::uint64_t>(1, kReadBlock / sizeof(T));
  while (out.size() < count) {
    const std::size_t have = out.size();
    const std::size_t n = std::size_t(std::min<std::uint64_t>(block, count - have));
    out.resize(have + n);
    if (!readBytes(s, out.data() + have, n * sizeof(T))) return false;
  }
  return true;
}

bool readIndexList(const kyxAudioSerializer& s, std::vector<std::uint32_t>& list, std::uint64_t range) {
  std::uint32_t count = 0;
  std::vector<std::uint8_t> bytes;
  const unsigned width = indexWidth(range);
  if (!readValue(s, count) || !readArray(s, bytes, std::uint64_t(count) * width)) return false;
  // Sized only after the packed bytes have arrived, so a count the stream cannot back never gets
  // here.
  list.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Starts at zero because a narrow index overwrites only the low bytes.
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + i * width, width);
    list[i] = value;
  }
  return true;
}

// Reads three packed floats and clears the fourth; where the stream pads a vector, the caller's
// offsets step over the padding.
void readVector(const std::uint8_t* bytes, float out[4]) {
  std::memcpy(out, bytes, 12);
  out[3] = 0.0f;
}

bool readPoints(const kyxAudioSerializer& s, std::vector<SceneIR::Point>& points) {
  std::uint32_t count = 0;
  std::vector<std::uint8_t> bytes;
  if (!readValue(s, count) || !readArray(s, bytes, std::uint64_t(count) * kPointBytes)) return false;
  points.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = bytes.data() + i * kPointBytes;
    SceneIR::Point& p = points[i];
    readVector(at, p.minimum);
    readVector(at + 16, p.maximum);
    readVector(at + 32, p.centre);
    std::memcpy(&p.firstNeighbour, at + 48, 4);
    std::memcpy(&p.neighbourCount, at + 52, 4);
    std::memcpy(&p.userValue, at + 56, 4);
  }
  return true;
}

bool readEdges(const kyxAudioSerializer& s, std::vector<SceneDiffractionEdge>& edges) {
  std::uint32_t count = 0;
  std::vector<std::uint8_t> bytes;
  if (!readValue(s, count) || !readArray(s, bytes, std::uint64_t(count) * kEdgeBytes)) return false;
  edges.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = bytes.data() + i * kEdgeBytes;
    SceneDiffractionEdge& e = edges[i];
    e = {};
    readVector(at, e.start);
    readVector(at + 12, e.end);
    readVector(at + 24, e.normalA);
    readVector(at + 36, e.normalB);
    std::memcpy(&e.listStart, at + 48, 4);
    std::memcpy(&e.sideACount, at + 52, 4);
    std::memcpy(&e.sideBCount, at + 56, 4);
    // Length and direction are not in the stream. Point nodes start and end in one place, so their
    // length is 0 and the division is skipped.
    const float d[3] = {e.end[0] - e.start[0], e.end[1] - e.start[1], e.end[2] - e.start[2]};
    e.length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (e.length > 0.0f)
      for (int a = 0; a < 3; ++a) e.direction[a] = d[a] / e.length;
  }
  return true;
}

// Every run and index inside what it refers to.
bool linksConsistent(const std::vector<SceneIR::Point>& points, const std::vector<std::uint32_t>& links) {
  // The sum is taken in 64 bits: a first index of 0xFFFFFFFF with a count of 1 would wrap to 0 in
  // 32 bits and pass.
  for (const SceneIR::Point& p : points)
    if (std::uint64_t(p.firstNeighbour) + p.neighbourCount > links.size()) return false;
  return std::all_of(links.begin(), links.end(), [&](std::uint32_t l) { return l < points.size(); });
}

bool edgesConsistent(const std::vector<SceneDiffractionEdge>& edges, const std::vector<std::uint32_t>& links) {
  for (const SceneDiffractionEdge& e : edges)
    if (std::uint64_t(e.listStart) + e.sideACount + e.sideBCount > links.size()) return false;
  return std::all_of(links.begin(), links.end(), [&](std::uint32_t l) { return l < edges.size(); });
}

// A pair descriptor holds a row count in its top 4 bits and the first reflection row in the low
// 28: 0x30000005 means rows 5, 6 and 7, so at least 8 rows have to be present. Data that ends in a
// partial row is refused too.
bool dataConsistent(const SceneIR& set) {
  const std::uint64_t reflections = set.reflectionData.size() / set.reflectionRowBytes();
  if (set.reflectionData.size() % set.reflectionRowBytes() != 0) return false;
  for (std::uint32_t d : set.pairDescriptors)
    if (std::uint64_t(d & 0x0FFFFFFFu) + (d >> 28) > reflections) return false;
  return true;
}

// Reads in the order of dependence: the number of points fixes the width of the link indices, the
// number of edge nodes that of the edge links, and the order and direction count are set before
// the sizes checked against them. The band list has to be empty on entry, since bands are
// appended.
bool readBody(SceneIR& set, const kyxAudioSerializer& s) {
  std::uint16_t version = 0;
  if (!readFileHeader(s, "SCIR", version)) return false;
  // Streams before version 2 carry no transform and get the identity.
  float axes[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  if (version >= 2) {
    for (auto& row : axes)
      for (float& v : row)
        if (!readValue(s, v)) return false;
  }
  set.setTransform(axes);
  if (!readPoints(s, set.points) || !readIndexList(s, set.links, set.points.size())) return false;
  if (!linksConsistent(set.points, set.links)) return false;
  if (!readEdges(s, set.edgeNodes) || !readIndexList(s, set.edgeLinks, set.edgeNodes.size())) return false;
  if (!edgesConsistent(set.edgeNodes, set.edgeLinks)) return false;

  std::uint32_t bandCount = 0;
  std::vector<float> centres;
  if (!readValue(s, bandCount) || !readArray(s, centres, bandCount)) return false;
  for (float centre : centres) set.bands.push_back({centre, FLT_MAX});
  FrequencyBands::computeEdges(set.bands);

  std::uint32_t order = 0, directions = 0;
  if (!readValue(s, order) || !readValue(s, directions)) return false;
  set.order = order;
  set.directionCount = directions;
  SceneIR::RangeSet ranges;
  for (auto& range : ranges.ranges)
    if (!readValue(s, range[0]) || !readValue(s, range[1])) return false;
  set.rangeSets.assign(1, ranges);

  std::uint32_t pairs = 0;
  std::uint64_t pairBytes = 0, reflectionBytes = 0;
  if (!readValue(s, pairs) || !readArray(s, set.pairDescriptors, pairs)) return false;
  std::uint64_t setSize = 0;
  directionSetForOrder(order, setSize);
  // The direction count has to be the one that belongs to the order. Zero also passes when there
  // are no pairs, as in a set with points but no results.
  if ((directions != 0 || pairs != 0) && directions != setSize) return false;
  if (!readValue(s, pairBytes) || pairBytes != std::uint64_t(pairs) * set.pairRowBytes()) return false;
  if (!readArray(s, set.pairData, pairBytes)) return false;
  if (!readValue(s, reflectionBytes) || !readArray(s, set.reflectionData, reflectionBytes)) return false;
  return dataConsistent(set);
}

// ---- the graph dump ----

bool writeText(const kyxAudioSerializer& s, const char* text) { return writeBytes(s, text, std::strlen(text)); }

// Takes the result of snprintf: a negative value is an error and 64 or more means the text was cut
// to fit the buffer, so both fail. The largest float needs 48 characters, sign and trailing space
// included, and fits.
bool writeFormatted(const kyxAudioSerializer& s, const char* text, int n) {
  return n >= 0 && std::size_t(n) < 64 && writeBytes(s, text, std::size_t(n));
}

bool writeNumber(const kyxAudioSerializer& s, float value) {
  char text[64];
  return writeFormatted(s, text, std::snprintf(text, sizeof text, "%f ", double(value)));
}

bool writeNumber(const kyxAudioSerializer& s, int value) {
  char text[64];
  return writeFormatted(s, text, std::snprintf(text, sizeof text, "%d ", value));
}

}  // namespace

bool writeSceneIR(const SceneIR& set, const kyxAudioSerializer& serializer) {
  if (!(set.status & SceneIR::kPlaced) || !serializer.write) return false;
  return writeFileHeader(serializer, "SCIR", kVersion) && writeBody(set, serializer);
}

bool readSceneIR(SceneIR& set, const kyxAudioSerializer& serializer) {
  if (!serializer.read) return false;
  set.clear();
  set.pairRangeSets.clear();  // a read set is not a merged one
  bool read = false;
  try {
    read = readBody(set, serializer) && set.rebuildPointHierarchy();
  } catch (const std::bad_alloc&) {
    read = false;
  }
  if (!read) {
    set.clear();
    return false;
  }
  // A set counts as simulated only with one descriptor per link: 6 links with 6 descriptors are, 6
  // links with none are merely placed. A stream without points reads successfully but gives status
  // 0, which the writers refuse.
  set.status = set.points.empty() ? 0
               : (!set.pairDescriptors.empty() && set.pairDescriptors.size() == set.links.size())
                   ? SceneIR::kPlaced | SceneIR::kSimulated
                   : SceneIR::kPlaced;
  ++set.changeCount;
  return true;
}

bool writeSceneIRGraphOBJ(const SceneIR& set, const kyxAudioSerializer& s) {
  if (!(set.status & SceneIR::kPlaced) || !s.write) return false;
  for (const SceneIR::Point& p : set.points) {
    if (!writeText(s, "v ")) return false;
    for (int a = 0; a < 3; ++a)
      if (!writeNumber(s, p.centre[a])) return false;
    if (!writeText(s, "\n")) return false;
  }
  for (std::size_t i = 0; i < set.points.size(); ++i) {
    const SceneIR::Point& p = set.points[i];
    // Each stored link gives its own line, so two points linked both ways are joined twice. OBJ
    // counts vertices from 1, hence the added 1: point 0 linked to point 2 becomes "l 1 3".
    for (std::uint32_t k = 0; k < p.neighbourCount; ++k) {
      const std::size_t l = std::size_t(p.firstNeighbour) + k;
      if (l >= set.links.size()) return false;
      if (!writeText(s, "l ") || !writeNumber(s, int(i + 1)) || !writeNumber(s, int(set.links[l] + 1)) ||
          !writeText(s, "\n"))
        return false;
    }
  }
  return true;
}

namespace {

template <class Write>
bool writeToFile(const SceneIR& set, const char* path, Write write) {
  if (!(set.status & SceneIR::kPlaced)) return false;
  AtomicFile file(path, "wb");
  if (!file) return false;
  // The commit is reached only when the whole write succeeded.
  return write(set, fileSerializer(file.get(), true)) && file.commit();
}

}  // namespace

bool writeSceneIRFile(const SceneIR& set, const char* path) { return writeToFile(set, path, writeSceneIR); }

bool writeSceneIRGraphOBJFile(const SceneIR& set, const char* path) {
  return writeToFile(set, path, writeSceneIRGraphOBJ);
}

// A path that cannot be opened returns before the set is touched; the old contents go only once
// reading starts.
bool readSceneIRFile(SceneIR& set, const char* path) {
  FileHandle file(std::fopen(path, "rb"));
  return file && readSceneIR(set, fileSerializer(file.get(), false));
}

}  // namespace kyxa

/*
 * Streams the diffraction part of a mesh file field by field, in one fixed order that the writer
 * and the reader must share: the quads, the edge records, then the neighbour entries. No width is
 * stored for the entries; both sides derive it from the edge count, so that count has to come
 * first. The reader checks indices as soon as the count they refer to is known, and leaves the
 * edges' list ranges to the end, when the entry count has been read.
 */
#include "geometric/diffraction_mesh_file.h"

#include <new>

#include "geometric/chunked_read.h"

namespace kyxa {
namespace {

// 21 floats for the vectors, one for the angle and three integers, or 100 bytes per edge. A
// different value changes the file layout.
constexpr std::size_t kStoredEdgeWords = 25;  // seven 3-vectors and four words

// Packs the first three components of each vector and leaves out the fourth. The vector order here
// must match the one in loadEdge, since the words carry no labels.
void storeEdge(const DiffractionEdge& edge, std::uint32_t out[kStoredEdgeWords]) {
  const float* vectors[7] = {edge.start, edge.end, edge.tangentA, edge.tangentB, edge.normalA, edge.normalB,
                             edge.bisector};
  auto* floats = reinterpret_cast<float*>(out);
  // Component a of vector v lands in word 3v + a, so normalA (v = 4) fills words 12 to 14 and the
  // last vector ends at word 20.
  for (int v = 0; v < 7; ++v)
    for (int a = 0; a < 3; ++a) floats[3 * v + a] = vectors[v][a];
  floats[21] = edge.exteriorAngle;
  out[22] = edge.listStart;
  out[23] = edge.sideACount;
  out[24] = edge.sideBCount;
}

void loadEdge(const std::uint32_t* stored, DiffractionEdge& edge) {
  float* vectors[7] = {edge.start, edge.end, edge.tangentA, edge.tangentB, edge.normalA, edge.normalB,
                       edge.bisector};
  const auto* floats = reinterpret_cast<const float*>(stored);
  for (int v = 0; v < 7; ++v) {
    for (int a = 0; a < 3; ++a) vectors[v][a] = floats[3 * v + a];
    // The file holds no fourth component, so it is set to zero here.
    vectors[v][3] = 0.0f;
  }
  edge.exteriorAngle = floats[21];
  edge.listStart = stored[22];
  edge.sideACount = stored[23];
  edge.sideBCount = stored[24];
}

// Bytes a neighbour entry takes in a file with this many edges.
std::size_t entryWidth(std::uint64_t edgeCount) {
  // The limits belong to the file format: 255 edges take one byte per entry, 256 take two and
  // 65536 take four. Moving a limit would make files near it unreadable.
  if (edgeCount <= 0xFF) return 1;
  if (edgeCount <= 0xFFFF) return 2;
  return 4;
}

// The narrowing cast keeps the value because an entry is an edge index, below the edge count that
// chose T.
template <class T>
bool writeEntries(const kyxAudioSerializer& s, const std::vector<std::uint32_t>& entries) {
  for (std::uint32_t entry : entries)
    if (!writeValue(s, T(entry))) return false;
  return true;
}

// An entry at or beyond the edge count ends the read with false. With no edges, one entry is
// enough to fail.
template <class T>
bool readEntries(const kyxAudioSerializer& s, std::uint64_t count, std::uint64_t edgeCount,
                 std::vector<std::uint32_t>& out) {
  return readChunked<T>(s, count, 1, [&](std::uint64_t, std::size_t, const std::vector<T>& chunk) {
    for (T entry : chunk) {
      if (entry >= edgeCount) return false;
      out.push_back(std::uint32_t(entry));
    }
    return true;
  });
}

// Both counts are checked before any array grows. The arrays then grow chunk by chunk, with done
// the elements already stored: at done = 1000 and step = 500 the vertex array becomes 4500 floats
// and the chunk is copied in from float 3000.
bool readQuads(const kyxAudioSerializer& s, DiffractionMeshData& out) {
  std::uint32_t counts[2];
  if (!readBytes(s, counts, sizeof(counts))) return false;
  const std::uint32_t vertexCount = counts[0], triangleCount = counts[1];
  if (vertexCount > kMaxMeshVertices || triangleCount > kMaxMeshTriangles) return false;
  const bool verticesRead = readChunked<float>(s, vertexCount, 3, [&](std::uint64_t done, std::size_t step, auto& chunk) {
    if (!out.vertices.resizeKeep(3 * (done + step))) return false;
    std::copy(chunk.begin(), chunk.end(), out.vertices.data() + 3 * done);
    return true;
  });
  return verticesRead &&
         readChunked<std::uint32_t>(s, triangleCount, 3, [&](std::uint64_t done, std::size_t step, auto& chunk) {
           if (!out.triangles.resizeKeep(done + step)) return false;
           for (std::size_t t = 0; t < step; ++t) {
             const std::uint32_t* corners = &chunk[3 * t];
             // The vertex count is final by now, so corners can be checked while they are stored.
             // Without vertices no triangle passes.
             if (corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount) return false;
             out.triangles[done + t] = {corners[0], corners[1], corners[2]};
           }
           return true;
         });
}

}  // namespace

// Stops at the first failed write, so a false result can leave part of a section in the stream.
bool writeDiffractionSection(const kyxAudioSerializer& s, const DiffractionMeshData& mesh) {
  const auto triangles = std::uint32_t(mesh.triangles.size());
  if (!writeValue(s, std::uint32_t(mesh.vertexCount())) || !writeValue(s, triangles)) return false;
  // An empty mesh skips the call, so no zero-length write with a possibly null pointer is made.
  if (mesh.vertices.size() && !writeBytes(s, mesh.vertices.data(), mesh.vertices.size() * sizeof(float)))
    return false;
  for (std::uint32_t t = 0; t < triangles; ++t) {
    const std::uint32_t corners[3] = {std::uint32_t(mesh.triangles[t][0]), std::uint32_t(mesh.triangles[t][1]),
                                      std::uint32_t(mesh.triangles[t][2])};
    if (!writeBytes(s, corners, sizeof(corners))) return false;
  }
  if (!writeValue(s, std::uint32_t(mesh.edges.size()))) return false;
  for (const DiffractionEdge& edge : mesh.edges) {
    std::uint32_t stored[kStoredEdgeWords];
    storeEdge(edge, stored);
    if (!writeBytes(s, stored, sizeof(stored))) return false;
  }
  if (!writeValue(s, std::uint32_t(mesh.neighbours.size()))) return false;
  switch (entryWidth(mesh.edges.size())) {
    case 1: return writeEntries<std::uint8_t>(s, mesh.neighbours);
    case 2: return writeEntries<std::uint16_t>(s, mesh.neighbours);
    default: return writeEntries<std::uint32_t>(s, mesh.neighbours);
  }
}

// Fills the record as it reads. After a false result it can hold part of the data and must not be
// used as a mesh.
bool readDiffractionSection(const kyxAudioSerializer& s, DiffractionMeshData& out) {
  if (!readQuads(s, out)) return false;
  std::uint32_t edgeCount = 0;
  if (!readValue(s, edgeCount)) return false;
  const bool edgesRead =
      readChunked<std::uint32_t>(s, edgeCount, kStoredEdgeWords, [&](std::uint64_t, std::size_t step, auto& chunk) {
        for (std::size_t e = 0; e < step; ++e) loadEdge(&chunk[kStoredEdgeWords * e], out.edges.emplace_back());
        return true;
      });
  std::uint32_t entryCount = 0;
  if (!edgesRead || !readValue(s, entryCount)) return false;
  bool entriesRead = false;
  switch (entryWidth(edgeCount)) {
    case 1: entriesRead = readEntries<std::uint8_t>(s, entryCount, edgeCount, out.neighbours); break;
    case 2: entriesRead = readEntries<std::uint16_t>(s, entryCount, edgeCount, out.neighbours); break;
    default: entriesRead = readEntries<std::uint32_t>(s, entryCount, edgeCount, out.neighbours); break;
  }
  if (!entriesRead) return false;
  // An edge's run starts at listStart with side A, followed by side B: start 10 with counts 3 and
  // 2 needs at least 15 entries. The sum is made in 64 bits, since in 32 bits a start near the top
  // would wrap round and pass.
  for (const DiffractionEdge& edge : out.edges)
    if (std::uint64_t(edge.listStart) + edge.sideACount + edge.sideBCount > entryCount) return false;
  return true;
}

}  // namespace kyxa

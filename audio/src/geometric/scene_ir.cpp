/*
 * Stores and reads the values of a precomputed acoustic map: byte quantisation, the map's frame
 * and its inverse, box searches for points, and the decoding of a pair's late field. The hierarchy
 * and the link distances are derived from points and links, so rebuildPointHierarchy has to run
 * after those change. A pair's index selects both its row in pairData and the range set that the
 * row's bytes are decoded against.
 */
#include "geometric/scene_ir.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "geometric/direction_sets.h"

namespace kyxa {
namespace {

float scaleOf(const float range[2]) {
  const float span = range[1] - range[0];
  // An empty or inverted range gets scale 1, which avoids a division by zero.
  return span > 0.0f ? 1.0f / span : 1.0f;
}

float unitValue(float value, const float range[2]) {
  return std::clamp((value - range[0]) * scaleOf(range), 0.0f, 1.0f);
}

}  // namespace

std::uint8_t encodeSquareRoot(float value, const float range[2]) {
  // The square root spends more of the 256 steps on small values. With range 0 to 1, 0.25 becomes
  // floor(127.5 + 0.5) = 128, which decodes to about 0.252.
  return std::uint8_t(std::floor(255.0f * std::sqrt(unitValue(value, range)) + 0.5f));
}

float decodeSquareRoot(std::uint8_t byte, const float range[2]) {
  const float x = float(byte) / 255.0f;
  return range[0] + x * x * (range[1] - range[0]);
}

std::uint8_t encodeLinear(float value, const float range[2]) {
  return std::uint8_t(std::floor(255.0f * unitValue(value, range) + 0.5f));
}

float decodeLinear(std::uint8_t byte, const float range[2]) {
  return range[0] + float(byte) / 255.0f * (range[1] - range[0]);
}

std::int8_t encodeNormalComponent(float n) {
  // Clamping before the rounding keeps the result within int8: 1 gives 127, -1 gives -127, and
  // anything lower stops at -128.
  return std::int8_t(std::floor(std::clamp(127.0f * n, -128.0f, 127.0f) + 0.5f));
}

SceneIR::SceneIR() {
  const float identity[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  // Fills transform and inverse together, so both are valid before any caller sets a frame.
  setTransform(identity);
}

void SceneIR::clear() {
  points.clear();
  links.clear();
  linkDistances.clear();
  pairDescriptors.clear();
  regionBoxes.clear();
  // Building over no boxes leaves the hierarchy without indices into the dropped points.
  pointHierarchy.buildBoxes(nullptr, 0);
  edgeNodes.clear();
  edgeLinks.clear();
  bands.clear();
  order = 0;
  directionCount = 0;
  pairData.clear();
  reflectionData.clear();
  status = 0;
  ++changeCount;
}

void SceneIR::setTransform(const float axes[4][3]) {
  for (int r = 0; r < 4; ++r) {
    std::copy_n(axes[r], 3, transform[r]);
    transform[r][3] = 0.0f;
  }
  // m(row a, column k) = axis k, component a; its inverse by cofactors.
  auto m = [&](int a, int k) { return transform[k][a]; };
  // Precondition: the three axes are linearly independent, since their determinant is the divisor
  // below.
  float cofactor[3][3];
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) {
      // Taking the next two indices cyclically yields cofactors with their signs included, so no
      // alternating factor is needed.
      const int a1 = (a + 1) % 3, a2 = (a + 2) % 3, k1 = (k + 1) % 3, k2 = (k + 2) % 3;
      cofactor[a][k] = m(a1, k1) * m(a2, k2) - m(a1, k2) * m(a2, k1);
    }
  const float determinant = m(0, 0) * cofactor[0][0] + m(0, 1) * cofactor[0][1] + m(0, 2) * cofactor[0][2];
  // inverse(row k, column a) = cofactor[a][k] / determinant, stored as rows of columns.
  for (int a = 0; a < 3; ++a) {
    for (int k = 0; k < 3; ++k) inverse[a][k] = cofactor[a][k] / determinant;
    inverse[a][3] = 0.0f;
  }
  // The inverse's position is the negated position taken through the inverse axes. With axes
  // scaled by 2 and position x = 4 it is -(4 * 0.5) = -2, so x = 6 maps to 6 * 0.5 - 2 = 1.
  for (int k = 0; k < 3; ++k)
    inverse[3][k] = -(transform[3][0] * inverse[0][k] + transform[3][1] * inverse[1][k] + transform[3][2] * inverse[2][k]);
  inverse[3][3] = 0.0f;
}

bool SceneIR::rebuildPointHierarchy() {
  try {
    regionBoxes.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      std::copy_n(points[i].minimum, 3, regionBoxes[i].minimum);
      std::copy_n(points[i].maximum, 3, regionBoxes[i].maximum);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Both settings must be in place before buildBoxes uses them.
  pointHierarchy.leafSize = 4;
  pointHierarchy.bucketCount = 16;
  if (!pointHierarchy.buildBoxes(regionBoxes.data(), std::uint32_t(regionBoxes.size()))) return false;
  computeLinkDistances();
  return true;
}

void SceneIR::computeLinkDistances() {
  // Parallel to links. An entry whose link or target point is out of range keeps distance 0.
  linkDistances.assign(links.size(), 0.0f);
  for (const Point& point : points) {
    for (std::uint32_t k = 0; k < point.neighbourCount; ++k) {
      const std::size_t l = std::size_t(point.firstNeighbour) + k;
      if (l >= links.size() || links[l] >= points.size()) continue;
      const float* other = points[links[l]].centre;
      const float x = point.centre[0] - other[0], y = point.centre[1] - other[1], z = point.centre[2] - other[2];
      linkDistances[l] = std::sqrt(x * x + y * y + z * z);
    }
  }
}

bool SceneIR::findPointsByBox(const BVH::Box& box, std::vector<std::uint32_t>& out) const {
  // The list may already hold entries from the caller, so success is judged by growth and not by
  // being non-empty.
  const std::size_t before = out.size();
  pointHierarchy.collectOverlaps(box, out);
  if (out.size() > before) return true;
  float centre[3], half[3];
  for (int a = 0; a < 3; ++a) {
    centre[a] = 0.5f * (box.minimum[a] + box.maximum[a]);
    const float h = 0.5f * (box.maximum[a] - box.minimum[a]);
    // A flat axis would stay flat however often it is doubled, so it starts from a half extent of
    // 1.
    half[a] = h > 0.0f ? h : 1.0f;
  }
  for (int attempt = 0; attempt < 10; ++attempt) {
    BVH::Box grown;
    for (int a = 0; a < 3; ++a) {
      grown.minimum[a] = centre[a] - half[a];
      grown.maximum[a] = centre[a] + half[a];
      // Doubled after use: the first attempt searches the starting extent and the tenth 512 times
      // that.
      half[a] *= 2.0f;
    }
    pointHierarchy.collectOverlaps(grown, out);
    if (out.size() > before) return true;
  }
  return false;
}

bool SceneIR::decodePairLateField(std::uint64_t pair, float late1[4], float late2[4], float coefficients[4]) const {
  // Without per-pair indices every pair uses set 0. A pair past the end of the indices gets a
  // value that fails the range check below.
  const std::size_t rangeSet = pairRangeSets.empty() ? 0 : (pair < pairRangeSets.size() ? pairRangeSets[pair] : ~0u);
  const std::uint64_t rowBytes = pairRowBytes();
  // Comparing by division first keeps pair * rowBytes from overflowing for a huge pair index.
  if (rangeSet >= rangeSets.size() || (rowBytes && pair > pairData.size() / rowBytes)) return false;
  const std::uint64_t offset = pair * rowBytes;
  // The reads below take 14 bytes from the row's start: four bands of each late field, then six
  // directions.
  if (offset + 14 > pairData.size()) return false;
  const std::uint8_t* row = pairData.data() + offset;
  const RangeSet& ranges = rangeSets[rangeSet];
  for (int b = 0; b < 4; ++b) {
    late1[b] = decodeSquareRoot(row[b], ranges.ranges[0]);
    late2[b] = decodeSquareRoot(row[4 + b], ranges.ranges[1]);
  }
  std::uint64_t count = 0;
  const float* directions = directionSetForOrder(1, count);
  float sum = 0.0f, y = 0.0f, z = 0.0f, x = 0.0f;
  for (std::uint64_t k = 0; k < 6 && k < count; ++k) {
    const float v = decodeLinear(row[8 + k], ranges.ranges[2]);
    sum += v;
    x += v * directions[3 * k];
    y += v * directions[3 * k + 1];
    z += v * directions[3 * k + 2];
  }
  // Weights of the real spherical harmonics of orders 0 and 1, with the first-order terms stored
  // as y, z, x.
  coefficients[0] = 0.2820948f * sum;
  coefficients[1] = 0.48860252f * y;
  coefficients[2] = 0.48860252f * z;
  coefficients[3] = 0.48860252f * x;
  // Dividing by the sum leaves only the directional shape, and the first coefficient becomes about
  // 0.2821 whatever the energy. A sum of zero gets that same constant directly.
  if (sum > 0.0f) {
    for (int c = 0; c < 4; ++c) coefficients[c] /= sum;
  } else {
    coefficients[0] = 0.28209478f;
  }
  return true;
}

}  // namespace kyxa

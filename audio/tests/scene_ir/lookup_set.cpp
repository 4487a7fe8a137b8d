/*
 * Fills a scene impulse-response set by hand: first the grid points with their neighbour runs,
 * then the bands and decoding ranges, then one data row and one descriptor per link, and last the
 * point hierarchy. Links and pair rows share one index, so the runs must be complete before the
 * pair data is sized.
 */
#include "scene_ir/lookup_set.h"

#include <cmath>

#include "geometric/direction_sets.h"
#include "platform/frequency_bands.h"

void makeLookupSet(kyxa::SceneIR& set, int nx, int ny, int nz) {
  set.clear();
  const auto index = [&](int x, int y, int z) { return std::uint32_t((x * ny + y) * nz + z); };
  for (int x = 0; x < nx; ++x) {
    for (int y = 0; y < ny; ++y) {
      for (int z = 0; z < nz; ++z) {
        kyxa::SceneIR::Point p{};
        const float lo[3] = {float(x), float(y), float(z)};
        for (int c = 0; c < 3; ++c) {
          p.minimum[c] = lo[c];
          p.maximum[c] = lo[c] + 1.0f;
          p.centre[c] = lo[c] + 0.5f;
        }
        p.firstNeighbour = std::uint32_t(set.links.size());
        set.links.push_back(index(x, y, z));
        // Point numbers grow fastest along z, then y, then x, so this order of steps gives rising
        // indices. In a 6 x 1 x 1 row, point 1 gets the run 1, 0, 2.
        const int steps[6][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};  // ascending
        for (const auto& d : steps) {
          const int a = x + d[0], b = y + d[1], c = z + d[2];
          if (a >= 0 && a < nx && b >= 0 && b < ny && c >= 0 && c < nz) set.links.push_back(index(a, b, c));
        }
        p.neighbourCount = std::uint32_t(set.links.size()) - p.firstNeighbour;
        set.points.push_back(p);
      }
    }
  }
  const kyxa::FrequencyBands table(4, 40.0f, 15000.0f);
  for (std::int32_t b = 0; b < 4; ++b) set.bands.push_back({table.centre(b), table.edge(b)});
  set.order = 1;
  kyxa::directionSetForOrder(1, set.directionCount);
  kyxa::SceneIR::RangeSet ranges{};
  for (auto& range : ranges.ranges) range[1] = 1.0f;
  ranges.ranges[0][1] = 2.0f;
  ranges.ranges[4][1] = float(ny);
  set.rangeSets.assign(1, ranges);
  const std::size_t row = set.pairRowBytes();
  set.pairData.assign(set.links.size() * row, 0);
  for (const kyxa::SceneIR::Point& p : set.points) {
    for (std::uint32_t k = 0; k < p.neighbourCount; ++k) {
      std::uint8_t* bytes = set.pairData.data() + (p.firstNeighbour + k) * row;
      const bool self = k == 0;
      for (int b = 0; b < 4; ++b) {
        bytes[b] = self ? 255 : 201;      // A: 2 (q / 255)^2
        bytes[4 + b] = self ? 255 : 128;  // E: (q / 255)^2
      }
      // The row number is taken before the record is appended, so it names the record this self
      // pair is about to add; other links get 0 and add none.
      const std::uint32_t reflection = std::uint32_t(set.reflectionData.size() / set.reflectionRowBytes());
      set.pairDescriptors.push_back(self ? (1u << 28) | reflection : 0u);
      if (!self) continue;
      const float height = p.centre[1] / float(ny);  // the floor's distance below the point
      // The distance byte undoes the squared decoding: with ny = 1 the height is 0.5 and the byte
      // lround(255 x 0.7071) = 180, which decodes to 0.498.
      const std::uint8_t record[8] = {255, 255, 255, 255, 0, 127, 0,
                                      std::uint8_t(std::lround(255 * std::sqrt(height)))};
      set.reflectionData.insert(set.reflectionData.end(), record, record + 8);
    }
  }
  set.rebuildPointHierarchy();
  set.status = kyxa::SceneIR::kPlaced | kyxa::SceneIR::kSimulated;
}

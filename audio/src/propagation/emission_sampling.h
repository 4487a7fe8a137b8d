#pragma once

namespace kyxa {

class Random;
struct PointEntry;

// A uniformly random unit direction: u1 gives the azimuth, u2 the height.
void uniformDirection(Random& random, float direction[4]);

// A random starting point and outgoing direction on an entry, in its own frame: on
// one of its shapes (one draw chooses among several), else uniformly on its sphere
// with the radial direction, weight and density 1 / (4 pi). The area density is the
// shape's density, or 1 / (4 pi) on a sphere of non-zero radius and 1 on a point.
void sampleEmission(const PointEntry& entry, Random& random, float point[4], float direction[4], float weight[4],
                    float* density, float* areaDensity);

}  // namespace kyxa

#pragma once

#include "propagation/propagation_snapshot.h"

namespace kyxa {
class Random;
}

namespace kyxa::tracing {

// Two unit vectors completing the normal to a right-handed frame.
void tangentFrame(const float n[4], float t1[4], float t2[4]);
// A direction about an axis with density (k + 1) / (2 pi) cos^k of the angle: k = 1
// about the normal is the cosine lobe.
void lobeDirection(Random& random, const float axis[4], float exponent, float out[4]);
// The next direction at a surface: diffuse with the mean scattering's probability,
// else about the mirror direction in the glossy lobe (folded back above the
// surface); the band weight keeps the estimate unbiased.
void sampleSurface(Random& random, const SurfaceHit& surface, const float n[4], float direction[4], float weight[4]);
// What a surface sends towards an outgoing direction per band, over the solid angle
// and without the cosine: the diffuse share and the glossy lobe about the mirror
// direction of the arriving ray.
void surfaceResponse(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4],
                     float response[4]);
// The density with which the sampling draws the outgoing direction for a ray
// arriving along `arriving` (the fold of the glossy lobe left out).
float surfaceDensity(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4]);

}  // namespace kyxa::tracing

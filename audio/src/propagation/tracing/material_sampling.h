#pragma once

namespace kyxa {

class Random;
struct DiffractionVertex;
struct PathTracingTask;

namespace tracing {

struct TraceRay;

// The unit vector N of the longer of (-a.z, 0, a.x) and (0, a.z, -a.y) and
// B = unit(N x a): with the axis a right-handed frame about it.
void perpendicularFrame(const float axis[4], float n[4], float b[4]);
// The material density of a direction pair from the cosines of the arriving and
// the outgoing direction with the normal and the outgoing one's cosine with the
// arriving one's mirror image: the transmission across the surface, else the
// diffuse and glossy reflection times the outgoing cosine.
float reflectionDensity(float inZ, float outZ, float mirrorCosine, float scattering, float exponent,
                        float transmission);

}  // namespace tracing

// The ray's new origin and direction after a diffraction vertex: cosine-weighted
// into the side behind the hit, kept at least slightly away from the normal, the
// density and the bend from the old direction stored in the vertex.
void resampleAfterDiffraction(const PathTracingTask& task, tracing::TraceRay& ray, float direction[4],
                              DiffractionVertex& vertex, Random& random);

}  // namespace kyxa

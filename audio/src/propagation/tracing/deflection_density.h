#pragma once

namespace kyxa {

// The density of a ray's bending angle around an edge, per band: x is the ray's
// distance from the edge in wavelengths times 6 cos(incidence), at least 1e-4. From
// x = 6 on the ray is not bent (density 1 at angle 0, else 0); below, the density
// (1 + cos t) / (2 (1 + 2 (pi x sin t)^2)) normalised over the deflections within a
// right angle of the incidence direction.
void deflectionDensity(float out[4], const float x[4], float incidenceAngle, float bendAngle);

// The normalisation of that density: its integral from phi - pi/2 to phi + pi/2.
double deflectionNormalisation(double x, double incidenceAngle);

}  // namespace kyxa

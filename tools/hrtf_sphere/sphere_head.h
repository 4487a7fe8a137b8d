#pragma once

#include <complex>

// Analytic rigid-sphere head: a one-pole, one-zero head-shadow filter per ear
// (ears at -90 and +90 degrees) and the ray-tracing interaural delay.
struct SphereHead {
  double radius = 0.0875;       // metres
  double speedOfSound = 343.0;  // metres per second
  double minimumShadow = 0.1;   // shadow factor at the far point
  double shadowAngle = 150.0 * 3.14159265358979323846 / 180.0;

  // Angle between an ear's axis and the source direction (radians) to the
  // ear's transfer function at angular frequency omega, without the delay.
  std::complex<double> shadow(double incidence, double omega) const;
  // Arrival delay in seconds relative to the head's centre (negative on the near side).
  double delay(double incidence) const;
};

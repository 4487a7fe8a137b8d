/*
 * Evaluates the closed-form shadow filter and arrival delay of a rigid sphere for one ear.
 */
#include "sphere_head.h"

#include <cmath>

std::complex<double> SphereHead::shadow(double incidence, double omega) const {
  const double pi = 3.14159265358979323846;
  double alpha = (1.0 + minimumShadow / 2) + (1.0 - minimumShadow / 2) * std::cos(incidence / shadowAngle * pi);
  double omega0 = speedOfSound / radius;
  std::complex<double> j(0.0, 1.0);
  return (1.0 + j * alpha * omega / (2 * omega0)) / (1.0 + j * omega / (2 * omega0));
}

double SphereHead::delay(double incidence) const {
  const double pi = 3.14159265358979323846;
  double a = radius / speedOfSound;
  // The near side has a straight path, the far side an arc around the sphere; both branches meet
  // at zero at 90 degrees.
  return incidence < pi / 2 ? -a * std::cos(incidence) : a * (incidence - pi / 2);
}

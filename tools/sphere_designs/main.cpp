// Finds spherical t-designs made of symmetric point sets. Orbits of the tetrahedral
// rotation group: generic orbits of 12 points, optionally with the 6 octahedron
// vertices and the 4 tetrahedron vertices. Mirrored orbits keep the full tetrahedral
// symmetry (with the reflection swapping x and y), which leaves fewer equations: each
// pair is an orbit and its mirror image, each plane orbit lies on the mirror plane
// x = y. Antipodal pairs (a point and its opposite) make a centrally symmetric set,
// whose odd-degree harmonics vanish by symmetry: D points leave D - 3 unknowns
// (beyond a rotation) against the even-degree harmonics of degree 2 to t - 1, 67
// against 65 for 70 points of strength 11 and 91 against 90 for 94 points of
// strength 13, where tetrahedral orbits leave 10 against 11 and 14 against 16.
// The means of every real harmonic of degree 1 to t over the points are driven to
// zero by Levenberg-Marquardt from random starts; the generators of the first design
// found (one point per orbit, per antipodal pair) are printed as a C++ table.
//
//   sphere_designs <strength> <generic orbits> <fixed orbits 0|1> [seed] [mirrored pairs] [plane orbits]
//                  [antipodal pairs]

#include <Eigen/Dense>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Point = std::array<double, 3>;

// The 12 images of (a, b, c) under the tetrahedral rotations, in the order the
// engine's tables expand them.
void tetrahedralOrbit(const Point& g, std::vector<Point>& out) {
  const double a = g[0], b = g[1], c = g[2];
  const Point orbit[12] = {{a, b, c},   {b, c, a},   {-a, -b, c}, {c, a, b},   {-b, c, -a}, {c, -a, -b},
                           {-b, -c, a}, {-c, -a, b}, {b, -c, -a}, {-c, a, -b}, {a, -b, -c}, {-a, b, -c}};
  out.insert(out.end(), orbit, orbit + 12);
}

void fixedOrbits(std::vector<Point>& out) {
  const double s = 1.0 / std::sqrt(3.0);
  const Point fixed[10] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},  {0, -1, 0}, {0, 0, 1},
                           {0, 0, -1}, {s, s, s},  {s, -s, -s}, {-s, s, -s}, {-s, -s, s}};
  out.insert(out.end(), fixed, fixed + 10);
}

// Orthonormal real harmonics of degree 1 to t at a unit point, added into sums.
void addHarmonics(const Point& p, int t, double* sums) {
  const double x = p[0], y = p[1], z = p[2];
  std::vector<double> q(std::size_t((t + 1) * (t + 1)), 0.0);  // q[l * (t + 1) + m]: P_lm / sin^m
  const auto at = [&](int l, int m) -> double& { return q[std::size_t(l * (t + 1) + m)]; };
  at(0, 0) = 0.5 / std::sqrt(M_PI);
  for (int m = 1; m <= t; ++m) at(m, m) = -std::sqrt((2.0 * m + 1.0) / (2.0 * m)) * at(m - 1, m - 1);
  for (int m = 0; m < t; ++m) at(m + 1, m) = std::sqrt(2.0 * m + 3.0) * z * at(m, m);
  for (int m = 0; m <= t; ++m)
    for (int l = m + 2; l <= t; ++l) {
      const double a = std::sqrt((4.0 * l * l - 1.0) / (double(l) * l - double(m) * m));
      const double b = std::sqrt((double(l - 1) * (l - 1) - double(m) * m) / (4.0 * (l - 1) * (l - 1) - 1.0));
      at(l, m) = a * (z * at(l - 1, m) - b * at(l - 2, m));
    }
  std::vector<double> re(std::size_t(t + 1)), im(std::size_t(t + 1));
  re[0] = 1.0, im[0] = 0.0;
  for (int m = 1; m <= t; ++m) {
    re[std::size_t(m)] = re[std::size_t(m - 1)] * x - im[std::size_t(m - 1)] * y;
    im[std::size_t(m)] = re[std::size_t(m - 1)] * y + im[std::size_t(m - 1)] * x;
  }
  std::size_t k = 0;
  for (int l = 1; l <= t; ++l) {
    sums[k++] += at(l, 0);
    for (int m = 1; m <= l; ++m) {
      sums[k++] += std::sqrt(2.0) * at(l, m) * re[std::size_t(m)];
      sums[k++] += std::sqrt(2.0) * at(l, m) * im[std::size_t(m)];
    }
  }
}

struct Problem {
  int strength;
  int orbits;
  bool fixed;
  int pairs = 0;
  int planes = 0;
  int antipodes = 0;

  int parameterCount() const { return 3 * (orbits + pairs + planes + antipodes); }

  int residualCount() const { return (strength + 1) * (strength + 1) - 1; }

  std::vector<Point> points(const Eigen::VectorXd& p) const {
    std::vector<Point> out;
    const auto unit = [](Point g) {
      const double n = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
      for (double& c : g) c /= n;
      return g;
    };
    int k = 0;
    for (int o = 0; o < orbits; ++o, k += 3) tetrahedralOrbit(unit({p[k], p[k + 1], p[k + 2]}), out);
    for (int o = 0; o < pairs; ++o, k += 3) {
      const Point g = unit({p[k], p[k + 1], p[k + 2]});
      tetrahedralOrbit(g, out);
      tetrahedralOrbit({g[1], g[0], g[2]}, out);
    }
    for (int o = 0; o < planes; ++o, k += 3) tetrahedralOrbit(unit({p[k], p[k], p[k + 2]}), out);
    if (fixed) fixedOrbits(out);
    for (int o = 0; o < antipodes; ++o, k += 3) {
      const Point g = unit({p[k], p[k + 1], p[k + 2]});
      out.push_back(g);
      out.push_back({-g[0], -g[1], -g[2]});
    }
    return out;
  }

  Eigen::VectorXd residuals(const Eigen::VectorXd& p) const {
    Eigen::VectorXd r = Eigen::VectorXd::Zero(residualCount());
    const std::vector<Point> set = points(p);
    for (const Point& x : set) addHarmonics(x, strength, r.data());
    return r / double(set.size());
  }
};

// The smallest distance between two points of the set.
double closestPair(const std::vector<Point>& set) {
  double best = 4.0;
  for (std::size_t i = 0; i < set.size(); ++i)
    for (std::size_t j = i + 1; j < set.size(); ++j) {
      double d = 0.0;
      for (int c = 0; c < 3; ++c) d += (set[i][c] - set[j][c]) * (set[i][c] - set[j][c]);
      best = std::fmin(best, std::sqrt(d));
    }
  return best;
}

// Levenberg-Marquardt from p; answers the largest residual reached.
double solve(const Problem& problem, Eigen::VectorXd& p) {
  Eigen::VectorXd r = problem.residuals(p);
  double cost = r.squaredNorm();
  double lambda = 1e-3;
  for (int iteration = 0; iteration < 400 && r.cwiseAbs().maxCoeff() > 1e-15; ++iteration) {
    Eigen::MatrixXd jacobian(r.size(), p.size());
    for (Eigen::Index k = 0; k < p.size(); ++k) {
      const double h = 1e-7;
      Eigen::VectorXd up = p, down = p;
      up[k] += h, down[k] -= h;
      jacobian.col(k) = (problem.residuals(up) - problem.residuals(down)) / (2.0 * h);
    }
    const Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
    const Eigen::VectorXd gradient = jacobian.transpose() * r;
    bool improved = false;
    for (int attempt = 0; attempt < 20 && !improved; ++attempt) {
      Eigen::MatrixXd damped = normal;
      damped.diagonal() += lambda * (normal.diagonal().array() + 1e-12).matrix();
      const Eigen::VectorXd step = damped.ldlt().solve(-gradient);
      const Eigen::VectorXd trial = p + step;
      const Eigen::VectorXd trialResiduals = problem.residuals(trial);
      if (trialResiduals.squaredNorm() < cost) {
        p = trial, r = trialResiduals, cost = r.squaredNorm();
        lambda = std::fmax(lambda * 0.3, 1e-12);
        improved = true;
      } else {
        lambda *= 10.0;
      }
    }
    if (!improved) break;
  }
  return r.cwiseAbs().maxCoeff();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: sphere_designs <strength> <generic orbits> <fixed orbits 0|1> [seed] [mirrored pairs] "
                 "[plane orbits] [antipodal pairs]\n");
    return 2;
  }
  Problem problem{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]) != 0};
  if (argc > 5) problem.pairs = std::atoi(argv[5]);
  if (argc > 6) problem.planes = std::atoi(argv[6]);
  if (argc > 7) problem.antipodes = std::atoi(argv[7]);
  std::mt19937_64 random(argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1);
  std::normal_distribution<double> normal;
  double best = INFINITY;
  for (int start = 0; start < 20000; ++start) {
    Eigen::VectorXd p(problem.parameterCount());
    for (Eigen::Index k = 0; k < p.size(); ++k) p[k] = normal(random);
    const double worst = solve(problem, p);
    best = std::fmin(best, worst);
    if (start % 50 == 0) std::fprintf(stderr, "start %d: best %.3g\n", start, best);
    if (worst > 1e-12) continue;
    const std::vector<Point> set = problem.points(p);
    const double closest = closestPair(set);
    if (closest < 0.05) continue;  // orbits that fell onto each other
    std::printf("// %zu points, strength %d, found from start %d (largest harmonic mean %.3g, closest pair %.3f)\n",
                set.size(), problem.strength, start, worst, closest);
    std::printf("constexpr Vec kSet[] = {\n");
    const auto print = [](const Point& g) { std::printf("    {%.9gf, %.9gf, %.9gf},\n", g[0], g[1], g[2]); };
    const std::size_t tetrahedral = 12 * std::size_t(problem.orbits + 2 * problem.pairs + problem.planes);
    for (std::size_t o = 0; o < tetrahedral; o += 12) print(set[o]);
    for (std::size_t o = set.size() - 2 * std::size_t(problem.antipodes); o < set.size(); o += 2) print(set[o]);
    std::printf("};\n");
    return 0;
  }
  std::fprintf(stderr, "no design found\n");
  return 1;
}

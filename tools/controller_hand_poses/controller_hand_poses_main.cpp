// Bends the rest pose's fingers about their joints' flexion axis (local z) into the
// poses a controller's grip and trigger blend between, and writes them for both hands
// (the right hand mirrors the left: translations negated, rotations equal).
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace {

struct Quat {
  double x, y, z, w;
};

struct Joint {
  double t[3];
  Quat q;
};

using Pose = std::array<Joint, 18>;

Quat multiply(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quat aboutZ(double degrees) {
  const double half = degrees * std::numbers::pi / 360.0;
  return {0.0, 0.0, std::sin(half), std::cos(half)};
}

// The left hand at rest: joints 1-17, translation in metres, rotation relative to the parent.
const Pose kRest{{
    {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}},
    {{-0.0200693011, 0.0055540991, -0.0104965195}, {0.394715011, -0.366850585, -0.00936299283, 0.842337906}},
    {{-0.024852559, -2.220446e-18, 6.661338e-18}, {0.260915279, -0.0153292213, -0.158654332, 0.9521119}},
    {{-0.0325129107, 8.881784e-18, -2.33146828e-17}, {-0.0957119688, 0.0600185581, -0.103796057, 0.988161623}},
    {{-0.0337930918, -1.3322676e-17, 3.21964668e-17}, {0.0942511931, -0.0481351428, -0.12962009, 0.985899746}},
    {{-0.0959962383, 0.00131645449, -0.0235506799}, {0.0823312625, 0.0427826904, -0.187768191, 0.977821231}},
    {{-0.0379272997, 1.110223e-18, -8.881784e-18}, {-0.0266066119, 0.0033277031, -0.146888092, 0.988789618}},
    {{-0.024303643, 2.220446e-18, 1.3322676e-17}, {-0.0197901782, 0.0245600678, -0.0719502568, 0.99690938}},
    {{-0.0956466049, -0.00345684541, -0.00172590546}, {-0.0192846246, 0.0485696197, -0.252401233, 0.966210544}},
    {{-0.0429269895, 2.220446e-18, 2.220446e-18}, {-0.011881684, 0.00201826449, -0.200231984, 0.979674399}},
    {{-0.0275495835, 0.0, -8.881784e-18}, {-0.0345431976, -0.00242228922, -0.110100128, 0.993317127}},
    {{-0.0886937901, 0.000529307348, 0.0174652413}, {-0.117719971, 0.0614933223, -0.243576631, 0.960745037}},
    {{-0.0389961004, 5.55111479e-18, -4.440892e-18}, {-0.0334973112, -0.00410611695, -0.208744302, 0.977387846}},
    {{-0.0265733972, -6.661338e-18, 0.0}, {0.00252752402, -0.0292770397, -0.178648546, 0.983474076}},
    {{-0.0340735577, 0.00341983489, 0.0229985733}, {-0.207322791, 0.12350972, -0.0147134494, 0.97033304}},
    {{-0.0456505418, 9.9823319e-07, -2.19402546e-06}, {0.0131071787, -0.0268474128, -0.22757411, 0.973302364}},
    {{-0.030720409, -1.110223e-18, -6.661338e-18}, {-0.045224756, 0.0348336101, -0.180431291, 0.981929719}},
    {{-0.0203113835, 2.220446e-18, -4.440892e-18}, {0.0101617305, -0.0481134951, -0.169944689, 0.984225929}},
}};

// Joint 1 (the thumb's trapezium) of the fist, the curled and the extended pose.
const Quat kThumbBase[3] = {{0.409816682, -0.353200912, -0.0368655846, 0.84020257},
                            {0.569823623, -0.436123788, -0.0883146524, 0.690867364},
                            {0.375386924, -0.424584061, 0.00777885597, 0.8238644}};

// Extra flexion of joints 2-17 in a fist, degrees about local z (negative curls).
constexpr double kFistFlexion[18] = {0, 0, -20, -40, -45, -75, -95, -65, -75, -95, -65, -75, -95, -65, -10, -75, -95, -65};

bool thumbOrIndex(int joint) { return joint >= 1 && joint <= 7; }

// The joint turned about its flexion axis by the given angle.
Joint bent(const Joint& rest, double degrees) { return {{rest.t[0], rest.t[1], rest.t[2]}, multiply(rest.q, aboutZ(degrees))}; }

// The flexion the rest pose already holds about z, in degrees.
double restFlexion(const Joint& rest) { return 2.0 * std::atan2(rest.q.z, rest.q.w) * 180.0 / std::numbers::pi; }

std::array<Pose, 4> leftPoses() {
  Pose fist = kRest, curled = kRest, extended = kRest;
  for (int j = 2; j < 18; ++j) {
    fist[j] = bent(kRest[j], kFistFlexion[j]);
    if (thumbOrIndex(j)) {
      curled[j] = fist[j];
      extended[j] = bent(kRest[j], -restFlexion(kRest[j]));
    }
  }
  fist[1].q = kThumbBase[0];
  curled[1].q = kThumbBase[1];
  extended[1].q = kThumbBase[2];
  return {kRest, fist, curled, extended};
}

void writeJoint(std::ofstream& out, const Joint& j, double mirror) {
  char line[320];
  std::snprintf(line, sizeof line, "    {{%#.9gf, %#.9gf, %#.9gf}, {%#.9gf, %#.9gf, %#.9gf, %#.9gf}, {1.0f, 1.0f, 1.0f}},\n",
                mirror * j.t[0] + 0.0, mirror * j.t[1] + 0.0, mirror * j.t[2] + 0.0, j.q.x, j.q.y, j.q.z, j.q.w);
  out << line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1]);
  out << "// Written by kyx_controller_hand_poses.\n#include \"quillet/controller_hand_poses.h\"\n\n"
         "namespace quillet {\n\nconst HandPoseTable kControllerHandPoses[2][4] = {\n";
  const auto poses = leftPoses();
  for (double mirror : {1.0, -1.0}) {
    out << "  {\n";
    for (const Pose& pose : poses) {
      out << "   {{\n";
      for (const Joint& joint : pose) writeJoint(out, joint, mirror);
      out << "   }},\n";
    }
    out << "  },\n";
  }
  out << "};\n\n}  // namespace quillet\n";
  return out.good() ? 0 : 1;
}

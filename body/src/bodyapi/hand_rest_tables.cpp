/*
 * Holds the rest poses of both hands as tables computed at compile time: the left is written out,
 * the right is derived from it, and handRestTable returns a reference to one of them. The tables
 * are constants with static storage, so a caller may keep the reference for as long as the program
 * runs.
 */
#include "bodyapi/hand_rest_tables.h"

namespace KYXBody {

namespace {

// Supplies the unit scale, so a row lists just the position and then the quaternion as x, y, z, w.
constexpr kyxBodyTransform joint(float px, float py, float pz, float qx, float qy, float qz, float qw) {
  return {{px, py, pz}, {qx, qy, qz, qw}, {1.0f, 1.0f, 1.0f}};
}

// A row's place is its joint number, so rows can't be reordered without changing kHandParents too.
// Row 6, for instance, is relative to row 5, and row 5 to the wrist.
constexpr std::array<kyxBodyTransform, 18> kLeft{
    joint(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f),
    joint(-0.0200693011f, 0.0115540987f, -0.0104965195f, 0.543544054f, -0.413008898f, 0.0987713262f, 0.72403574f),
    joint(-0.024852559f, 0.0f, -7.1054272e-17f, 0.0124285519f, 0.127832323f, -0.119901031f, 0.984443128f),
    joint(-0.0325129107f, -1.42108544e-16f, 0.0f, 0.00206851913f, 0.0744274408f, 0.0863140598f, 0.993481874f),
    joint(-0.0337930918f, 2.84217088e-16f, 0.0f, -1.16618693e-07f, -1.18219795e-07f, 1.60756338e-06f, 1.0f),
    joint(-0.0959962383f, 0.00731645431f, -0.0235506799f, 0.0312707238f, 0.0323887281f, -0.0428615287f, 0.998066127f),
    joint(-0.0379272997f, 0.0f, -2.84217088e-16f, 2.51905931e-05f, 0.00702843489f, -0.00347604393f, 0.999969304f),
    joint(-0.024303643f, 1.42108544e-16f, 1.42108544e-16f, -0.00413136277f, 0.0316861309f, 0.0701685548f, 0.997023225f),
    joint(-0.0956466049f, 0.00254315464f, -0.00172590546f, -0.0112919966f, 0.0345368236f, -0.0715124607f, 0.996777654f),
    joint(-0.0429269895f, 0.0f, 0.0f, -8.64854701e-06f, 0.00440079672f, 0.00192900852f, 0.999988496f),
    joint(-0.0275495835f, 2.84217088e-16f, 1.42108544e-16f, -0.00224748184f, 0.00968622416f, 0.0926164314f, 0.995652258f),
    joint(-0.0886937901f, 0.00652930699f, 0.0174652413f, -0.0574120209f, 0.0338657387f, -0.0448463075f, 0.9967677f),
    joint(-0.0389961004f, 0.0f, 0.0f, 1.53459241e-05f, 0.0025972838f, -0.00576668279f, 0.999980032f),
    joint(-0.0265733972f, 0.0f, 0.0f, 0.000704381266f, -0.0273178387f, 0.0270492788f, 0.999260545f),
    joint(-0.0340735577f, 0.00941983517f, 0.0229985733f, -0.207035989f, 0.140342847f, -0.0183118004f, 0.968041658f),
    joint(-0.0456505418f, 9.9823319e-07f, -2.19402546e-06f, 0.086539872f, -0.136941224f, -0.0400421843f, 0.985979021f),
    joint(-0.030720409f, 0.0f, 0.0f, -0.000603197725f, 0.0434004441f, 0.0116861761f, 0.998989224f),
    joint(-0.0203113835f, 0.0f, 0.0f, -0.00128583261f, -0.0473115556f, 0.0275025591f, 0.998500645f),
};

// Negates all three position components and keeps the orientations. Rotating a negated vector
// gives the negated result, so composing down a chain puts each right joint at the exact negative
// of the left one, with the same orientation. Joint 2 goes from x = -0.02485 to x = 0.02485.
constexpr std::array<kyxBodyTransform, 18> mirrored(const std::array<kyxBodyTransform, 18>& left) {
  std::array<kyxBodyTransform, 18> right = left;
  for (kyxBodyTransform& t : right) {
    for (float& p : t.position) p = -p;
  }
  return right;
}

constexpr std::array<kyxBodyTransform, 18> kRight = mirrored(kLeft);

}  // namespace

// Side 0 is the left hand; any other value gives the right.
const std::array<kyxBodyTransform, 18>& handRestTable(int side) { return side == 0 ? kLeft : kRight; }

}  // namespace KYXBody

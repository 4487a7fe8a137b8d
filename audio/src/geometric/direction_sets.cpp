/*
 * Expands short lists of generator vectors into full tables of directions by applying the
 * rotations of a cube or a tetrahedron, and hands out pointers into those tables. The tables are
 * built together on the first request and do not change afterwards, so a pointer stays good until
 * static objects are destroyed at exit.
 */
#include "geometric/direction_sets.h"

#include <array>
#include <vector>

namespace kyxa {
namespace {

using Vec = std::array<float, 3>;

// Appends the 24 images of g under the rotations of a cube: 6 coordinate orders with 4 sign
// choices each. Rotations keep the length, so a unit generator gives unit vectors. The first three
// rows of the table must stay the even permutations, because the parity is taken from the row
// number.
void appendCubeOrbit(std::vector<float>& out, Vec g) {
  static constexpr int kPermutations[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
  for (int p = 0; p < 6; ++p) {
    int parity = p < 3 ? 1 : -1;
    for (int signs = 0; signs < 8; ++signs) {
      int product = 1;
      Vec v;
      for (int i = 0; i < 3; ++i) {
        int sign = (signs >> i) & 1 ? -1 : 1;
        product *= sign;
        v[i] = float(sign) * g[kPermutations[p][i]];
      }
      // Keeps proper rotations and drops mirror images. An even order takes zero or two minus
      // signs, an odd one takes one or three: row 0 keeps (-x, -y, z) but not (-x, y, z), while
      // row 3 keeps (-y, x, z).
      if (product * parity != 1) continue;
      out.insert(out.end(), v.begin(), v.end());
    }
  }
}

// The 12 rotations of a tetrahedron: the three cyclic orders of the coordinates, each with zero or
// two minus signs. They are half of the cube's rotations, so a generator yields half as many
// directions here.
void appendTetrahedralOrbit(std::vector<float>& out, Vec g) {
  const float a = g[0], b = g[1], c = g[2];
  const Vec orbit[12] = {{a, b, c},   {b, c, a},   {-a, -b, c}, {c, a, b},   {-b, c, -a}, {c, -a, -b},
                         {-b, -c, a}, {-c, -a, b}, {b, -c, -a}, {-c, a, -b}, {a, -b, -c}, {-a, b, -c}};
  for (const Vec& v : orbit) out.insert(out.end(), v.begin(), v.end());
}

// Generators of the tetrahedral orbits of sets 7 (strength 15) and 8 (strength 17),
// from tools/sphere_designs.
constexpr Vec kSet7[] = {
    {-0.024188932f, 0.973318104f, -0.228181429f},
    {0.385687458f, -0.264820845f, 0.883807165f},
    {0.973318104f, -0.024188932f, 0.228181429f},
    {-0.447086614f, -0.538409638f, -0.714302892f},
    {0.505473256f, 0.854315663f, -0.121002214f},
    {-0.121002214f, 0.854315663f, -0.505473256f},
    {-0.538409638f, -0.447086614f, 0.714302892f},
    {0.744552328f, -0.176344486f, -0.643851266f},
    {-0.883807165f, 0.264820845f, -0.385687458f},
    {0.643851266f, -0.176344486f, 0.744552328f},
};

// 13 generators, so set 8 has 156 directions.
constexpr Vec kSet8[] = {
    {-0.960528506f, -0.257807589f, -0.104499935f},
    {0.0180370707f, -0.857651102f, 0.513915607f},
    {0.988733429f, -0.0161349657f, -0.148814886f},
    {-0.311986802f, -0.808090211f, 0.499654327f},
    {-0.836390626f, -0.250704118f, 0.487440423f},
    {-0.443727789f, -0.572190562f, -0.689712701f},
    {0.658680821f, -0.427791344f, -0.618978305f},
    {-0.160906846f, -0.62281322f, -0.765645271f},
    {0.417187288f, 0.90881735f, -0.00240645535f},
    {-0.101190473f, -0.703019624f, 0.703934582f},
    {0.191459874f, -0.938560746f, -0.287135583f},
    {0.293759569f, -0.370497524f, 0.88115657f},
    {-0.786221616f, 0.546117469f, 0.289156153f},
};

// 17 generators for the 204 directions of set 9, which sets 5 and 6 use as well. An edit here
// changes all three sets.
constexpr Vec kSet9[] = {
    {0.55303597f, -0.47205022f, 0.68652737f},   {0.53415167f, 0.79208237f, 0.29544458f},
    {-0.98778391f, -0.0083663138f, -0.15560517f}, {0.95076495f, 0.2027275f, -0.23440886f},
    {0.51207298f, -0.12405161f, -0.84993672f},  {0.3918837f, 0.85042322f, -0.35100934f},
    {-0.63714337f, -0.62849939f, 0.44613546f},  {-0.42037871f, 0.90356594f, -0.082766548f},
    {0.49184829f, 0.355367f, 0.79485822f},      {0.060667254f, 0.97798264f, 0.19967334f},
    {-0.70831299f, 0.70241457f, 0.070046335f},  {-0.60877824f, -0.72952944f, -0.31173036f},
    {0.23010278f, -0.80775654f, 0.54275417f},   {-0.49638382f, -0.86251825f, -0.098312847f},
    {0.27869254f, 0.91931319f, 0.27783757f},    {0.7117238f, -0.14735518f, -0.68683016f},
    {0.9108668f, -0.40754747f, 0.065013081f}};

// 20 generators give set 10 its 240 directions, the largest table and the one that higher set
// numbers fall back to.
constexpr Vec kSet10[] = {
    {0.8926535f, 0.41253406f, -0.18161862f},  {-0.29209375f, -0.29576704f, 0.9095071f},
    {-0.5752257f, 0.024120573f, 0.817639f},   {-0.12883316f, 0.05224764f, 0.990289f},
    {0.7180064f, 0.65744686f, -0.2285398f},   {0.86317647f, 0.46818182f, 0.18902953f},
    {0.77263284f, -0.51705945f, 0.36835852f}, {-0.8478192f, -0.06632578f, -0.52612114f},
    {0.009805744f, 0.9429838f, 0.3326941f},   {0.78559923f, -0.40515694f, -0.4676341f},
    {-0.737332f, 0.6208515f, -0.26624227f},   {0.7268715f, -0.027488282f, -0.6862232f},
    {0.6653634f, 0.58086026f, 0.4689274f},    {-0.5801254f, -0.7790996f, 0.23760971f},
    {0.95866805f, 0.1011136f, -0.26595423f},  {-0.7844318f, 0.284319f, 0.55120724f},
    {0.16666389f, 0.97946876f, 0.11341985f},  {0.90354264f, 0.09900269f, 0.41690427f},
    {0.2787624f, 0.3493122f, -0.8945795f},    {0.5558962f, -0.6768332f, 0.48257247f}};

// Holds one flat array per set, three floats to a direction. Set 9 must be filled before sets 5
// and 6 copy it.
struct Sets {
  std::vector<float> tables[11];

  Sets() {
    const std::vector<float> octahedron = {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1};
    // Sets 0 and 1 both hold the six axis directions.
    tables[0] = tables[1] = octahedron;
    const float p = 0.850651f, q = 0.525731f;
    // The twelve corners of an icosahedron; p and q are scaled so that p * p + q * q is 1 to float
    // precision.
    tables[2] = {p, 0, -q, q, -p, 0, 0, -q, p, p, 0, q, -q, -p, 0, 0, q, -p,
                 -p, 0, -q, -q, p, 0, 0, q, p, -p, 0, q, q, p, 0, 0, -q, -p};
    appendCubeOrbit(tables[3], {0.86624682f, 0.42251864f, 0.26663539f});
    appendCubeOrbit(tables[4], {0.93336469f, 0.35354218f, -0.061953776f});
    // A second orbit joins the first, which makes 48 directions in set 4.
    appendCubeOrbit(tables[4], {0.70684171f, 0.63974011f, 0.30184007f});
    for (const Vec& g : kSet7) appendTetrahedralOrbit(tables[7], g);
    for (const Vec& g : kSet8) appendTetrahedralOrbit(tables[8], g);
    for (const Vec& g : kSet9) appendTetrahedralOrbit(tables[9], g);
    for (const Vec& g : kSet10) appendTetrahedralOrbit(tables[10], g);
    // Sets 5 and 6 stand in with the 19-design of set 9, which integrates every
    // order they must (strengths 11 and 13) exactly as well.
    for (int set = 5; set <= 6; ++set) tables[set] = tables[9];
  }
};

// The local static is built by the first call, and the language makes simultaneous first calls
// wait for it.
const Sets& sets() {
  static const Sets instance;
  return instance;
}

}  // namespace

// Set numbers outside 0 to 10 are clamped to the nearest end. The count is in directions, not
// floats: set 2 stores 36 floats and reports 12. The table stays owned by this code, so callers
// must not free it.
const float* directionSet(int set, std::uint64_t& count) {
  if (set < 0) set = 0;
  if (set > 10) set = 10;
  const auto& table = sets().tables[set];
  count = table.size() / 3;
  return table.data();
}

}  // namespace kyxa

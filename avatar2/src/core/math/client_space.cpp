/*
 * Applies one process-wide change of basis between the runtime's axes and the client's to points,
 * directions, normals, matrices, quaternions and whole transforms. setAxes replaces the shared
 * state, and the conversions then read the matrix, inverse or inverse transpose from it. The
 * float-array conversions end in a small loop over packed triples, while transforms are assembled
 * from the position, orientation and scale helpers. convertMatrix, convertTransform and the
 * float-array forms multiply whatever the state holds; the other conversions first test
 * conversionNeeded and leave their values untouched when it is false.
 */
#include "core/math/client_space.h"

#include <cmath>
#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "core/math/matrix.h"
#include "core/math/quaternion.h"

namespace math::client_space {
namespace {

// The defaults are identity matrices, so a conversion that runs before setAxes, or with the
// runtime's own axes, multiplies by identity.
struct State {
  bool conversionNeeded = false;
  bool mirrored = false;
  glm::mat4 matrix{1.0f};
  glm::mat4 inverse{1.0f};
  glm::mat4 inverseTranspose{1.0f};
};

State state;

// Absolute and per component: 0.999995 still counts as 1, since the difference is 5e-6, while
// 0.9999 does not.
constexpr float kAxisTolerance = 1e-5f;

// A NaN fails both comparisons, so it is near nothing.
bool near(float a, float b) {
  const float d = a - b;
  return d >= -kAxisTolerance && d <= kAxisTolerance;
}

bool isRuntimeAxes(const kyxAvatar2Vector3f& r, const kyxAvatar2Vector3f& u, const kyxAvatar2Vector3f& f) {
  return near(r.x, 1) && near(r.y, 0) && near(r.z, 0) && near(u.x, 0) && near(u.y, 1) &&
         near(u.z, 0) && near(f.x, 0) && near(f.y, 0) && near(f.z, -1);
}

// The sign lets clientMatrix turn forward into back, and w = 0 keeps translation out of the axis.
glm::vec4 column(const kyxAvatar2Vector3f& axis, float sign) {
  return glm::vec4(sign * axis.x, sign * axis.y, sign * axis.z, 0.0f);
}

// The runtime's right, up and back (+Z, its forward being -Z) go to the client's right,
// up and back.
glm::mat4 clientMatrix(const kyxAvatar2Vector3f& right, const kyxAvatar2Vector3f& up,
                       const kyxAvatar2Vector3f& forward) {
  // glm takes columns. Right (1,0,0), up (0,1,0) and forward (0,0,1) give a third column of
  // (0,0,-1), so the point (1,2,3) becomes (1,2,-3).
  return glm::mat4(column(right, 1.0f), column(up, 1.0f), column(forward, -1.0f), glm::vec4(0, 0, 0, 1));
}

bool finite(const kyxAvatar2Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::vec3 load3(const float* v) { return glm::vec3(v[0], v[1], v[2]); }

// Copying bytes places no alignment demand on the destination, which may be any offset in a vertex
// buffer.
void store3(const glm::vec3& v, void* destination) { std::memcpy(destination, &v[0], 3 * sizeof(float)); }

// Callers pass w = 1 for points and 0 for directions, offsets and normals.
glm::vec3 apply(const glm::mat4& matrix, const glm::vec3& v, float w) {
  return glm::vec3(math::transform(matrix, glm::vec4(v, w)));
}

// Count is a template parameter so that 32-bit and 64-bit counts share the loop. A count of 0
// touches neither buffer.
template <class Count>
void convertStrided(const glm::mat4& matrix, float w, const float* source, Count count,
                    std::byte* destination, std::uint32_t stride) {
  for (Count i = 0; i < count; ++i) {
    // The index is widened before the multiplication, so the byte offset is not cut to 32 bits.
    // With a stride of 32, vector 2 is read from floats 6 to 8 and written at byte 64.
    store3(apply(matrix, load3(source + 3 * i), w), destination + static_cast<std::size_t>(i) * stride);
  }
}

// Each triple is copied out before it is overwritten, which is what lets source and destination be
// the same array.
void convertInPlace(const glm::mat4& matrix, float w, float* values, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) store3(apply(matrix, load3(values + 3 * i), w), values + 3 * i);
}

glm::vec3 toVec(const kyxAvatar2Vector3f& v) { return glm::vec3(v.x, v.y, v.z); }
kyxAvatar2Vector3f fromVec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

glm::vec3 convertedPosition(const glm::vec3& p) { return apply(state.matrix, p, 1.0f); }

// The diagonal of M * diag(s) * M^-1: exact for the axis permutations and flips
// that client axes are, where M * diag(s) * M^-1 is itself diagonal.
glm::vec3 convertedScale(const glm::vec3& s) {
  // With x and y swapped, scale (2,3,4) becomes (3,2,4). A flipped axis enters through both the
  // matrix and its inverse, so its sign cancels and the scale keeps its own.
  const glm::mat4 scaled = state.matrix * glm::mat4(glm::vec4(s.x, 0, 0, 0), glm::vec4(0, s.y, 0, 0),
                                                    glm::vec4(0, 0, s.z, 0), glm::vec4(0, 0, 0, 1)) *
                           state.inverse;
  return glm::vec3(scaled[0][0], scaled[1][1], scaled[2][2]);
}

kyxAvatar2Quatf convertedOrientation(const kyxAvatar2Quatf& q) {
  // Read right to left: client to runtime, rotate, runtime to client. A mirroring matrix
  // contributes its negative determinant twice, so the product is still no reflection and
  // quat_cast can read it.
  const glm::mat4 conjugated =
      state.matrix * math::rotationMatrix(math::quat(q.x, q.y, q.z, q.w)) * state.inverse;
  const glm::quat result = glm::quat_cast(glm::mat3(conjugated));
  return {result.x, result.y, result.z, result.w};
}

// Negative factors pass, because a mirrored scale can still be inverted.
bool invertibleScale(const glm::vec3& s) {
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(s[i]) || s[i] == 0.0f) return false;
  }
  return true;
}

}  // namespace

AxesCheck checkAxes(const kyxAvatar2Vector3f& right, const kyxAvatar2Vector3f& up, const kyxAvatar2Vector3f& forward) {
  // Tested first because a NaN determinant would fail the comparison below and be reported as
  // Dependent.
  if (!finite(right) || !finite(up) || !finite(forward)) return AxesCheck::NotFinite;
  const float determinant = glm::determinant(clientMatrix(right, up, forward));
  // The absolute value admits mirrored axes, whose determinant is negative. Right (1,0,0), up
  // (0,1,0) and forward (1,1,0) give 0 and are Dependent.
  return std::fabs(determinant) >= kMinimumAxesDeterminant ? AxesCheck::Usable : AxesCheck::Dependent;
}

void setAxes(const kyxAvatar2Vector3f& right, const kyxAvatar2Vector3f& up, const kyxAvatar2Vector3f& forward) {
  // Clearing first drops an earlier conversion, so the early return below leaves identity matrices
  // and both flags false.
  state = State{};
  if (isRuntimeAxes(right, up, forward)) return;
  state.conversionNeeded = true;
  state.matrix = clientMatrix(right, up, forward);
  // Needs the non-zero determinant that checkAxes establishes; the inverse transpose is then
  // derived from this result.
  state.inverse = math::inverse(state.matrix);
  state.inverseTranspose = glm::transpose(state.inverse);
  // Handedness flips exactly when the determinant is negative.
  state.mirrored = glm::determinant(state.matrix) < 0.0f;
}

void reset() {}

bool isConversionNeeded() { return state.conversionNeeded; }
bool isMirrored() { return state.mirrored; }
glm::mat4 getMatrix() { return state.matrix; }
glm::mat4 getInverseTransposeMatrix() { return state.inverseTranspose; }

void convertVerticesStrided(const float* source, std::uint64_t count, std::byte* destination,
                            std::uint32_t destinationStride) {
  convertStrided(state.matrix, 1.0f, source, count, destination, destinationStride);
}

void convertVertices(float* vertices, std::uint32_t count) { convertInPlace(state.matrix, 1.0f, vertices, count); }

void convertVerticesStridedInverse(const float* source, std::uint32_t count, std::byte* destination,
                                   std::uint32_t destinationStride) {
  // Normals use the inverse transpose to stay perpendicular to surfaces when axes are not unit
  // length: a right axis of (2,0,0) halves a normal's x. The result is not renormalised.
  convertStrided(state.inverseTranspose, 0.0f, source, count, destination, destinationStride);
}

void convertVerticesInverse(float* normals, std::uint32_t count) {
  convertInPlace(state.inverseTranspose, 0.0f, normals, count);
}

void convertMorphVectorsStrided(const float* source, std::uint32_t count, std::byte* destination,
                                std::uint32_t destinationStride) {
  convertStrided(state.matrix, 0.0f, source, count, destination, destinationStride);
}

void convertDirections(float* tangents, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    float* tangent = tangents + 4 * i;
    store3(apply(state.matrix, load3(tangent), 0.0f), tangent);
    // The sign w orients the bitangent built from normal and tangent. A mirror reverses that cross
    // product, so w has to flip with it.
    if (state.mirrored) tangent[3] = -tangent[3];
  }
}

void convertMatrix(glm::mat4& destination, const glm::mat4& source) {
  // The product is complete before the assignment, so source and destination may be the same
  // matrix, as in convertMatrixIfNeeded.
  destination = state.matrix * source * state.inverse;
}

void convertMatrixIfNeeded(glm::mat4& matrix) {
  if (state.conversionNeeded) convertMatrix(matrix, matrix);
}

bool convertTransform(kyxAvatar2Transform& transform) {
  transform.position = fromVec(convertedPosition(toVec(transform.position)));
  transform.orientation = convertedOrientation(transform.orientation);
  const glm::vec3 scale = convertedScale(toVec(transform.scale));
  transform.scale = fromVec(scale);
  return invertibleScale(scale);
}

void convertTransformIfNeeded(kyxAvatar2Transform& transform) {
  if (state.conversionNeeded) convertTransform(transform);
}

// The flag is tested once for the whole array, and convertTransform's answer is dropped, so
// callers do not learn of a scale that cannot be inverted.
void convertTransforms(kyxAvatar2Transform* transforms, std::uint64_t count) {
  if (!state.conversionNeeded) return;
  for (std::uint64_t i = 0; i < count; ++i) convertTransform(transforms[i]);
}

void convertPosition(kyxAvatar2Vector3f& position) {
  if (state.conversionNeeded) position = fromVec(convertedPosition(toVec(position)));
}

void convertScale(kyxAvatar2Vector3f& scale) {
  if (state.conversionNeeded) scale = fromVec(convertedScale(toVec(scale)));
}

void convertOrientation(kyxAvatar2Quatf& orientation) {
  if (state.conversionNeeded) orientation = convertedOrientation(orientation);
}

void convertHandSkeleton(kyxAvatar2Vector3f& referenceAxis, kyxAvatar2Transform* joints,
                         std::uint32_t jointCount) {
  if (!state.conversionNeeded) return;
  // The reference axis converts as a normal does, with the inverse transpose, which equals the
  // matrix itself when the client's axes are orthonormal.
  referenceAxis = fromVec(apply(state.inverseTranspose, toVec(referenceAxis), 0.0f));
  for (std::uint32_t i = 0; i < jointCount; ++i) convertTransform(joints[i]);
}

void convertHandPose(kyxAvatar2Transform* joints, std::uint32_t jointCount) {
  convertTransforms(joints, jointCount);
}

}  // namespace math::client_space

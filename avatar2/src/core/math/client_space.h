#pragma once

#include <cstddef>
#include <cstdint>

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"

// Conversion between the runtime's axes (right +X, up +Y, forward -Z) and the axes
// the client named at start-up. One convention holds for every kind of value: with
// M the client-space matrix, points, directions and tangents become M*v, normals
// N*n (N the inverse transpose of M), matrices M*X*M^-1, and scales the diagonal of
// M*diag(s)*M^-1, so that a mesh, its skeleton and its poses stay together and the
// magnitudes of a scale follow the axes they belong to.
//
// Set once by start-up before anything else runs, then only read (without locks).
namespace math::client_space {

// Whether right, up and forward can name the client's axes: every component finite and
// no axis a combination of the other two (|det M| at least kMinimumAxesDeterminant), so
// that M has an inverse. Start-up refuses any other set.
enum class AxesCheck { Usable, NotFinite, Dependent };
inline constexpr float kMinimumAxesDeterminant = 1e-6f;
AxesCheck checkAxes(const kyxAvatar2Vector3f& right, const kyxAvatar2Vector3f& up,
                    const kyxAvatar2Vector3f& forward);

// Axes that checkAxes answers Usable for.
void setAxes(const kyxAvatar2Vector3f& right, const kyxAvatar2Vector3f& up,
             const kyxAvatar2Vector3f& forward);
// Called at shut-down; the conversion stays in force until the next start-up.
void reset();

bool isConversionNeeded();
// The conversion flips handedness: the mesh code reverses triangle winding.
bool isMirrored();
glm::mat4 getMatrix();
glm::mat4 getInverseTransposeMatrix();

// Array conversions: always convert; callers check isConversionNeeded first.
// Strided forms read packed three-float vectors and write three floats every
// destinationStride bytes.
void convertVerticesStrided(const float* source, std::uint64_t count, std::byte* destination,
                            std::uint32_t destinationStride);
void convertVertices(float* vertices, std::uint32_t count);
// Normals.
void convertVerticesStridedInverse(const float* source, std::uint32_t count, std::byte* destination,
                                   std::uint32_t destinationStride);
void convertVerticesInverse(float* normals, std::uint32_t count);
void convertMorphVectorsStrided(const float* source, std::uint32_t count, std::byte* destination,
                                std::uint32_t destinationStride);
// Tangents of four floats: the direction converts, the handedness sign w flips
// when the conversion mirrors.
void convertDirections(float* tangents, std::uint32_t count);

void convertMatrix(glm::mat4& destination, const glm::mat4& source);
void convertMatrixIfNeeded(glm::mat4& matrix);

// Converts position, orientation and scale. Answers false when the converted
// transform has a zero or non-finite scale (its matrix cannot be inverted); its
// position and orientation are converted all the same.
bool convertTransform(kyxAvatar2Transform& transform);
void convertTransformIfNeeded(kyxAvatar2Transform& transform);
void convertTransforms(kyxAvatar2Transform* transforms, std::uint64_t count);

// In place, each only when a conversion is needed.
void convertPosition(kyxAvatar2Vector3f& position);
void convertScale(kyxAvatar2Vector3f& scale);
void convertOrientation(kyxAvatar2Quatf& orientation);

// A host hand skeleton: its reference axis and its joints' transforms.
void convertHandSkeleton(kyxAvatar2Vector3f& referenceAxis, kyxAvatar2Transform* joints,
                         std::uint32_t jointCount);
// A host hand pose: its joints' transforms.
void convertHandPose(kyxAvatar2Transform* joints, std::uint32_t jointCount);

}  // namespace math::client_space

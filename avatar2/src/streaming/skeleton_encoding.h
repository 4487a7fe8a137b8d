#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/vec4.hpp>

namespace avatar::streaming {

enum class PackVector : std::uint8_t {
  None = 0,
  Half3 = 1,
  Float3 = 2,
  ProjectedFloat = 3,
  ProjectedHalf = 4,
  MeanFloat = 5,
  MeanHalf = 6,
};

enum class PackQuat : std::uint8_t {
  None = 0,
  SmallestThree9 = 1,
  SmallestThree20 = 2,
  Half4 = 3,
  Float4 = 4,
  TwistFloat = 5,
  Twist16 = 6,
  Twist8 = 7,
};

enum class PackFloat : std::uint8_t {
  None = 0,
  Linear7 = 1,
  Half = 2,
  Float = 3,
  SqrtCompanded4 = 4,
};

inline constexpr std::int32_t kNumRecordingLods = 4;

struct JointLodModes {
  PackVector translation = PackVector::None;
  PackQuat rotation = PackQuat::None;
  PackVector scale = PackVector::None;
};

// How one joint travels at each level of detail, level 0 first.
struct JointEncoding {
  glm::vec4 referenceTranslation{0.0f};
  glm::vec4 twistAxis{0.0f};
  std::array<JointLodModes, kNumRecordingLods> modes{};
};

// A channel's PackFloat at each level of detail, level 0 first.
using ParameterEncoding = std::array<PackFloat, kNumRecordingLods>;

class ISkeletonEncodingDef {
 public:
  virtual ~ISkeletonEncodingDef() = default;
  // All modes None (the joint is not sent) for a name no entry lists.
  virtual JointEncoding getJointEncoding(std::string_view jointName) const = 0;
  // All None (sent as nothing, read as 0) for a name no entry lists.
  virtual ParameterEncoding getParameterEncoding(std::string_view channelName) const = 0;
};

// Null when the buffer is refused: too short, failing verification, or without a
// supported schema version.
std::unique_ptr<ISkeletonEncodingDef> loadSkeletonEncodingDef(const std::uint8_t* data, std::size_t size);

}  // namespace avatar::streaming

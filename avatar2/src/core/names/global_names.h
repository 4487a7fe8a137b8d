#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Constant texts and lookup tables, built when the library is loaded and never destroyed.
namespace names {

// The "category" of every error record the logger bridge writes.
inline constexpr std::string_view errorCategory = "velmon_avatar_sdk_errors";

// The 64 standard joint names, indexed by joint type.
extern const std::array<std::string_view, 64> standardJointNames;
// The index of a standard joint name (exact, case-sensitive), or -1.
std::int32_t standardJointIndex(std::string_view name);

// Whether two characters form one operator of the math-expression language.
bool isTwoCharacterOperator(std::string_view text);

// Whether a URI query parameter of this name has its value redacted in log messages
// (exact, case-sensitive).
bool isRedactedParameter(std::string_view name);

// The multiplier of a migrated float channel, none for an index without one.
std::optional<float> channelModifier(std::int32_t channelIndex);

}  // namespace names

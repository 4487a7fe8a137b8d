/*
 * Answers lookups by name or number from fixed tables: joint names by position, operators and
 * parameter names by set membership, channel multipliers through a map expanded from ranges. The
 * sets and the map are const once built, so lookups take no lock, and NoDestructor keeps them
 * usable while the process shuts down. An unknown key is an ordinary answer: -1, false or an empty
 * optional.
 */
#include "core/names/global_names.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

#include "platform/no_destructor.h"

namespace names {

// Position is the index, from "Root" at 0 through "Head" at 15 to "RightHandPinkyDistal" at 63, so
// reordering changes what standardJointIndex returns. With too few names the array would still
// compile, ending in empty views.
const std::array<std::string_view, 64> standardJointNames{
    "Root", "Hips", "LeftLegUpper", "LeftLegLower", "LeftFootAnkle", "LeftFootBall", "RightLegUpper",
    "RightLegLower", "RightFootAnkle", "RightFootBall", "SpineLower", "SpineMiddle", "SpineUpper", "Chest",
    "Neck", "Head", "LeftShoulder", "LeftArmUpper", "LeftArmLower", "LeftHandWrist", "RightShoulder",
    "RightArmUpper", "RightArmLower", "RightHandWrist", "LeftHandThumbTrapezium", "LeftHandThumbMeta",
    "LeftHandThumbProximal", "LeftHandThumbDistal", "LeftHandIndexMeta", "LeftHandIndexProximal",
    "LeftHandIndexIntermediate", "LeftHandIndexDistal", "LeftHandMiddleMeta", "LeftHandMiddleProximal",
    "LeftHandMiddleIntermediate", "LeftHandMiddleDistal", "LeftHandRingMeta", "LeftHandRingProximal",
    "LeftHandRingIntermediate", "LeftHandRingDistal", "LeftHandPinkyMeta", "LeftHandPinkyProximal",
    "LeftHandPinkyIntermediate", "LeftHandPinkyDistal", "RightHandThumbTrapezium", "RightHandThumbMeta",
    "RightHandThumbProximal", "RightHandThumbDistal", "RightHandIndexMeta", "RightHandIndexProximal",
    "RightHandIndexIntermediate", "RightHandIndexDistal", "RightHandMiddleMeta", "RightHandMiddleProximal",
    "RightHandMiddleIntermediate", "RightHandMiddleDistal", "RightHandRingMeta", "RightHandRingProximal",
    "RightHandRingIntermediate", "RightHandRingDistal", "RightHandPinkyMeta", "RightHandPinkyProximal",
    "RightHandPinkyIntermediate", "RightHandPinkyDistal"};

namespace {

// The set stores views, not copies; they stay valid because they point at string literals.
const platform::NoDestructor<const std::unordered_set<std::string_view>> twoCharacterOperators(
    std::initializer_list<std::string_view>{"==", "!=", ">=", "<=", "&&", "||"});

// Lookup does not fold case or punctuation, so each spelling needs its own entry, as with
// "access_token", "access-token" and "accessToken".
const platform::NoDestructor<const std::unordered_set<std::string_view>> redactedParameters(std::initializer_list<std::string_view>{
    "access_token", "Authorization", "access-token", "accessToken", "api_key", "api-key", "apiKey",
    "app_secret", "auth", "auth_code", "auth_token", "auth-token", "authToken", "client_secret", "code",
    "cookie", "credential", "credentials", "id_token", "jwt", "key", "nonce", "oauth_token",
    "oauth_verifier", "otp", "pass", "passcode", "passwd", "password", "pin", "private_key", "pwd",
    "refresh_token", "saml_response", "SAMLResponse", "secret", "session", "session_id", "session_key",
    "session_secret", "session_token", "sessionToken", "sig", "signature", "signed_token", "ticket",
    "token", "user_token", "x-auth-token"});

// Both ends are inclusive: {22, 24, m} covers channels 22, 23 and 24.
struct ModifierRange {
  std::int32_t first, last;
  float multiplier;
};

// The ranges run from 0 to 94 without gap or overlap. A multiplier of 1.0 is still an entry, and
// differs from having none.
constexpr ModifierRange kModifierRanges[] = {
    {0, 1, 0.740741f},   {2, 3, 0.4f},        {4, 5, 0.714286f},   {6, 7, 0.5f},      {8, 9, 0.606061f},
    {10, 11, 0.5f},      {12, 13, 0.909091f}, {14, 21, 1.0f},      {22, 24, 0.666667f}, {25, 26, 0.5f},
    {27, 27, 0.666667f}, {28, 29, 0.769231f}, {30, 31, 0.363636f}, {32, 37, 0.666667f}, {38, 39, 1.0f},
    {40, 41, 0.769231f}, {42, 43, 0.5f},      {44, 44, 0.833333f}, {45, 45, 1.0f},    {46, 46, 0.833333f},
    {47, 47, 1.0f},      {48, 49, 0.5f},      {50, 53, 0.666667f}, {54, 55, 1.0f},    {56, 57, 0.5f},
    {58, 59, 0.666667f}, {60, 61, 0.5f},      {62, 63, 5.0f},      {64, 65, 0.5f},    {66, 67, 0.333333f},
    {68, 69, 0.784314f}, {70, 76, 1.0f},      {77, 80, 0.5f},      {81, 94, 1.0f}};

std::unordered_map<std::int32_t, float> makeChannelModifiers() {
  std::unordered_map<std::int32_t, float> modifiers;
  for (const ModifierRange& range : kModifierRanges) {
    // emplace keeps the first value for an index, so if ranges overlapped, the earlier one would
    // win silently.
    for (std::int32_t index = range.first; index <= range.last; ++index) modifiers.emplace(index, range.multiplier);
  }
  return modifiers;
}

const platform::NoDestructor<const std::unordered_map<std::int32_t, float>> channelModifiers(makeChannelModifiers());

}  // namespace

// Scans the names in order and turns the iterator's distance into the index: "Chest" gives 13,
// "chest" gives -1.
std::int32_t standardJointIndex(std::string_view name) {
  const auto found = std::find(standardJointNames.begin(), standardJointNames.end(), name);
  return found == standardJointNames.end() ? -1 : static_cast<std::int32_t>(found - standardJointNames.begin());
}

// The whole text must match: "<=" is found, while "<" and "<=>" are not.
bool isTwoCharacterOperator(std::string_view text) { return twoCharacterOperators->contains(text); }

bool isRedactedParameter(std::string_view name) { return redactedParameters->contains(name); }

// Channel 14 gives 1.0, while -1 and 95 give nullopt, so a caller can tell a neutral multiplier
// from a missing one.
std::optional<float> channelModifier(std::int32_t channelIndex) {
  const auto found = channelModifiers->find(channelIndex);
  if (found == channelModifiers->end()) return std::nullopt;
  return found->second;
}

}  // namespace names

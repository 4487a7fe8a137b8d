/*
 * Holds the face channel names and derives from them, at compile time, the shorter table of
 * channels that tracking covers. A single name filter drives both the filling of that table and
 * the count that is asserted against the header's constant, so the two cannot drift apart.
 */
#include "animation/service/face_channels.h"

namespace animation {
namespace {

// A name's position is its index in the public table, so reordering renumbers channels. A list
// shorter than kFaceChannelCount would leave empty names at the end, which isTracked accepts;
// change the count together with the list.
constexpr std::array<std::string_view, kFaceChannelCount> kNames = {
    "face_browLowerer_L", "face_browLowerer_R", "face_cheekPuff_L", "face_cheekPuff_R", "face_cheekRaiser_L",
    "face_cheekRaiser_R", "face_cheekSuck_L", "face_cheekSuck_R", "face_chinRaiser_B", "face_chinRaiser_T",
    "face_dimpler_L", "face_dimpler_R", "face_eyesClosed_L", "face_eyesClosed_R", "face_eyesLookDown_L",
    "face_eyesLookDown_R", "face_eyesLookLeft_L", "face_eyesLookLeft_R", "face_eyesLookRight_L",
    "face_eyesLookRight_R", "face_eyesLookUp_L", "face_eyesLookUp_R", "face_innerBrowRaiser_L",
    "face_innerBrowRaiser_R", "face_jawDrop", "face_jawSidewaysLeft", "face_jawSidewaysRight", "face_jawThrust",
    "face_lidTightener_L", "face_lidTightener_R", "face_lipCornerDepressor_L", "face_lipCornerDepressor_R",
    "face_lipCornerPuller_L", "face_lipCornerPuller_R", "face_lipFunneler_LB", "face_lipFunneler_LT",
    "face_lipFunneler_RB", "face_lipFunneler_RT", "face_lipPressor_L", "face_lipPressor_R", "face_lipPucker_L",
    "face_lipPucker_R", "face_lipStretcher_L", "face_lipStretcher_R", "face_lipSuck_LB", "face_lipSuck_LT",
    "face_lipSuck_RB", "face_lipSuck_RT", "face_lipTightener_L", "face_lipTightener_R", "face_lipsToward_LB",
    "face_lipsToward_LT", "face_lipsToward_RB", "face_lipsToward_RT", "face_lowerLidDepressor_L",
    "face_lowerLidDepressor_R", "face_lowerLipDepressor_L", "face_lowerLipDepressor_R", "face_mouthLeft",
    "face_mouthRight", "face_nasolabialFurrow_L", "face_nasolabialFurrow_R", "face_noseWrinkler_L",
    "face_noseWrinkler_R", "face_nostrilCompressor_L", "face_nostrilCompressor_R", "face_nostrilDilator_L",
    "face_nostrilDilator_R", "face_outerBrowRaiser_L", "face_outerBrowRaiser_R", "face_tongueBackDorsalVelar",
    "face_tongueFrontDorsalPalate", "face_tongueMidDorsalPalate", "face_tongueOut", "face_tongueRetreat",
    "face_tongueTipAlveolar", "face_tongueTipInterdental", "face_upperLidRaiser_L", "face_upperLidRaiser_R",
    "face_upperLipRaiser_L", "face_upperLipRaiser_R"};

// Matching by prefix drops nine names, the two lower-lid depressors and seven tongue channels: 81
// - 9 = 72.
constexpr bool isTracked(std::string_view name) {
  return !name.starts_with("face_lowerLidDepressor_") && !name.starts_with("face_tongue");
}

constexpr std::array<TrackedFaceChannel, kTrackedFaceChannelCount> trackedRows() {
  std::array<TrackedFaceChannel, kTrackedFaceChannelCount> rows{};
  std::size_t row = 0;
  for (std::string_view name : kNames) {
    if (!isTracked(name)) continue;
    // The number is the row in this table, not the index in kFaceChannelNames. The two part after
    // the first skipped name: face_lowerLipDepressor_L has index 56 there but row 54 here.
    rows[row] = {static_cast<std::int32_t>(row), name};
    ++row;
  }
  return rows;
}

constexpr std::size_t trackedCount() {
  std::size_t count = 0;
  for (std::string_view name : kNames) count += isTracked(name) ? 1 : 0;
  return count;
}
// With fewer matches the table would end in rows with an empty name and channel 0; with more, the
// fill would run past its end.
static_assert(trackedCount() == kTrackedFaceChannelCount);

}  // namespace

// constinit demands compile-time initialisation, so the static initialisers of other source files
// can already read both tables.
constinit const std::array<std::string_view, kFaceChannelCount> kFaceChannelNames = kNames;
constinit const std::array<TrackedFaceChannel, kTrackedFaceChannelCount> kTrackedFaceChannels = trackedRows();

}  // namespace animation

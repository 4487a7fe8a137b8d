/*
 * Supplies the default clip names, gaze limits and viseme names for the hand and face layers. The
 * order of each name table matters, because a name is stored at the index it has in its table.
 */
#include "behavior/nodes/avatar/layer_clip_defaults.h"

#include <array>
#include <string>

#include "animation/layers/face_layer.h"

namespace animation {
namespace {

// An entry's position is its viseme index. If kVisemeCount grew without a new name here, the last
// entry would be a null pointer, which the string concatenation below cannot take.
constexpr std::array<const char*, VisemeLayer::kVisemeCount> kVisemeNames = {
    "SIL", "PP", "FF", "TH", "DD", "KK", "CH", "SS", "NN", "RR", "AA", "EE", "IH", "OH", "OU"};

// Same order as the weights that gazeClipWeights gives the gaze weight node: up, down, then left
// and right for each eye.
constexpr std::array<const char*, 6> kGazeClips = {"eyeDirection_lookUp",     "eyeDirection_lookDown",
                                                   "eyeDirection_L_lookLeft", "eyeDirection_L_lookRight",
                                                   "eyeDirection_R_lookLeft", "eyeDirection_R_lookRight"};
constexpr std::array<const char*, 2> kBlinkClips = {"eyeDirection_eyesClosed_eyeLids", "eyeDirection_eyesClosed_brows"};

void rename(NamedClipRef& entry, std::string_view name) { entry = NamedClipRef(std::string(name)); }

}  // namespace

void configureHandLayerDefaults(HandLayerSettings& settings) {
  for (std::int32_t side = 0; side < kHandSideCount; ++side) {
    for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose)
      rename(settings[handPoseIndex(side, pose)], HandLayer::handPoseClipName(pose, side));
  }
  for (std::int32_t type = 0; type < kControllerTypeCount; ++type) {
    for (std::int32_t side = 0; side < kHandSideCount; ++side) {
      for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip) {
        const std::string_view name = HandLayer::controllerClipName(clip, type, side);
        if (!name.empty()) rename(settings[controllerClipIndex(type, side, clip)], name);
      }
    }
  }
}

void configureEyeDirectionDefaults(FaceLayerSettings& settings) {
  settings.upLimit = 90.0f;
  settings.downLimit = -45.0f;
  settings.horizontalLimit = 95.0f;
  for (std::size_t i = 0; i < kGazeClips.size(); ++i) rename(settings.gazeClips[i], kGazeClips[i]);
}

void configureBlinkDefaults(std::vector<NamedClipRef>& clips) {
  // Makes both indexes valid whatever came in: an empty list grows to two entries and a list of
  // five loses its last three.
  clips.resize(kBlinkClips.size());
  for (std::size_t i = 0; i < kBlinkClips.size(); ++i) rename(clips[i], kBlinkClips[i]);
}

VisemeDefaults configureVisemeDefaults() {
  VisemeDefaults defaults;
  // Index 0 gives "viseme_SIL" and index 14 gives "viseme_OU".
  for (std::size_t i = 0; i < kVisemeNames.size(); ++i)
    defaults.clipNames[i] = std::string("viseme_") + kVisemeNames[i];
  return defaults;
}

}  // namespace animation

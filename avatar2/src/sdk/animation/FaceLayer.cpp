/*
 * Builds an avatar's face out of a mood layer and a viseme layer, and supplies the default clip
 * names and gaze limits for it. The constructor adds the optional mood as a child before the
 * visemes. Each step then hands the speaking weight of the visemes to the mood, which links the
 * two layers.
 */
#include "sdk/animation/FaceLayer.h"

#include "animation/layers/MoodLayer.h"
#include "sdk/animation/AvatarVisemeLayer.h"

namespace animation {
namespace {

// The position is the viseme index: entry 0 becomes "viseme_SIL" and entry 14 "viseme_OU". A
// missing name would leave a null pointer that configureVisemeDefaults then appends to a string.
constexpr std::array<const char*, VisemeLayer::kVisemeCount> kVisemeNames = {
    "SIL", "PP", "FF", "TH", "DD", "KK", "CH", "SS", "NN", "RR", "AA", "EE", "IH", "OH", "OU"};

// The order must match the slots of FaceLayerSettings::gazeClips, because the names are copied
// over index by index.
constexpr std::array<const char*, 6> kGazeClips = {"eyeDirection_lookUp",       "eyeDirection_lookDown",
                                                   "eyeDirection_L_lookLeft",   "eyeDirection_L_lookRight",
                                                   "eyeDirection_R_lookLeft",   "eyeDirection_R_lookRight"};
constexpr std::array<const char*, 2> kBlinkClips = {"eyeDirection_eyesClosed_eyeLids", "eyeDirection_eyesClosed_brows"};

}  // namespace

void configureEyeDirectionDefaults(FaceLayerSettings& settings) {
  settings.upLimit = 90.0f;
  settings.downLimit = -45.0f;
  settings.horizontalLimit = 95.0f;
  for (std::size_t i = 0; i < kGazeClips.size(); ++i) settings.gazeClips[i] = NamedClipRef(std::string(kGazeClips[i]));
}

void configureBlinkDefaults(std::vector<NamedClipRef>& clips) {
  // The resize drops surplus entries and adds missing ones, so the indexed writes below stay in
  // range.
  clips.resize(kBlinkClips.size());
  for (std::size_t i = 0; i < kBlinkClips.size(); ++i) clips[i] = NamedClipRef(std::string(kBlinkClips[i]));
}

VisemeDefaults configureVisemeDefaults() {
  VisemeDefaults defaults;
  for (std::size_t i = 0; i < kVisemeNames.size(); ++i) defaults.clipNames[i] = std::string("viseme_") + kVisemeNames[i];
  return defaults;
}

FaceLayer::FaceLayer(const avatar::Entity* entity, std::int32_t order, std::shared_ptr<MoodLayer> mood,
                     std::vector<NamedClipRef> blinkClips, FaceLayerSettings settings, const VisemeDefaults& visemes)
    : CompositeLayer(order, 1), mood_(std::move(mood)), blinkClips_(std::move(blinkClips)), settings_(std::move(settings)) {
  std::array<NamedClipRef, VisemeLayer::kVisemeCount> clips;
  for (std::size_t i = 0; i < clips.size(); ++i) clips[i].name = visemes.clipNames[i];
  visemes_ = std::make_shared<AvatarVisemeLayer>(entity, 1, clips,
                                                 std::make_unique<DefaultVisemeFilter>(visemes.filter));
  visemes_->setWeight(1.0f);
  if (mood_) {
    mood_->setWeight(1.0f);
    addChildLayer(mood_);
  }
  addChildLayer(visemes_);
}

FaceLayer::~FaceLayer() = default;

void FaceLayer::doStep(float dt) {
  CompositeLayer::doStep(dt);
  // The weight is read after the base step has run. The mood may be absent, whereas the
  // constructor always creates the viseme layer, so only the mood is checked.
  if (mood_) mood_->setSpeaking(visemes_->speakingWeight());
}

}  // namespace animation

#include "sdk/animation/FaceLayer.h"

#include "animation/layers/MoodLayer.h"
#include "sdk/animation/AvatarVisemeLayer.h"

namespace animation {
namespace {

constexpr std::array<const char*, VisemeLayer::kVisemeCount> kVisemeNames = {
    "SIL", "PP", "FF", "TH", "DD", "KK", "CH", "SS", "NN", "RR", "AA", "EE", "IH", "OH", "OU"};

}  // namespace

VisemeDefaults configureVisemeDefaults() {
  VisemeDefaults defaults;
  for (std::size_t i = 0; i < kVisemeNames.size(); ++i) defaults.clipNames[i] = std::string("viseme_") + kVisemeNames[i];
  return defaults;
}

FaceLayer::FaceLayer(const avatar::Entity* entity, std::int32_t order, std::shared_ptr<MoodLayer> mood,
                     const VisemeDefaults& visemes)
    : CompositeLayer(order, 1), mood_(std::move(mood)) {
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
  if (mood_) mood_->setSpeaking(visemes_->speakingWeight());
}

}  // namespace animation

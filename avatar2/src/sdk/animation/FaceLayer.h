#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "animation/NamedClipRef.h"

#include "animation/layers/CompositeLayer.h"
#include "animation/layers/viseme_layer/VisemeLayer.h"

namespace avatar {
class Entity;
}

namespace animation {

class AvatarVisemeLayer;
class MoodLayer;

// The face layer's viseme layer: its clip names in the viseme order and its filter.
struct VisemeDefaults {
  std::array<std::string, VisemeLayer::kVisemeCount> clipNames;
  DefaultVisemeFilter::Settings filter{1.0f, 40.0f, 30.0f};
};
// "viseme_SIL" to "viseme_OU" with the default filter.
VisemeDefaults configureVisemeDefaults();

// The face's gaze: clips looking up, down, and each eye left and right, with the limits
// of the gaze in degrees.
struct FaceLayerSettings {
  std::array<NamedClipRef, 6> gazeClips;
  float upLimit = 0.0f;
  float downLimit = 0.0f;
  float horizontalLimit = 0.0f;
};
// The default gaze clips and limits (up 90, down -45, sideways 95); each clip reference
// is emptied, then named.
void configureEyeDirectionDefaults(FaceLayerSettings& settings);
// Exactly two blink clips, the closed eyelids and brows; each emptied, then named.
void configureBlinkDefaults(std::vector<NamedClipRef>& clips);

// An avatar's face: its mood, with the mouth of its lip sync added on top; the mood hears
// how much the avatar speaks.
class FaceLayer final : public CompositeLayer {
 public:
  // The mood layer may be empty.
  FaceLayer(const avatar::Entity* entity, std::int32_t order, std::shared_ptr<MoodLayer> mood,
            std::vector<NamedClipRef> blinkClips, FaceLayerSettings settings, const VisemeDefaults& visemes);
  ~FaceLayer() override;

  const std::shared_ptr<MoodLayer>& moodLayer() const { return mood_; }
  const std::vector<NamedClipRef>& blinkClips() const { return blinkClips_; }
  const FaceLayerSettings& settings() const { return settings_; }

 protected:
  void doStep(float dt) override;

 private:
  std::shared_ptr<MoodLayer> mood_;
  std::shared_ptr<AvatarVisemeLayer> visemes_;
  std::vector<NamedClipRef> blinkClips_;
  FaceLayerSettings settings_;
};

}  // namespace animation

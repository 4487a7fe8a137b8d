#pragma once

#include <array>
#include <memory>
#include <string>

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

// An avatar's face: its mood, with the mouth of its lip sync added on top; the mood hears
// how much the avatar speaks.
class FaceLayer final : public CompositeLayer {
 public:
  // The mood layer may be empty.
  FaceLayer(const avatar::Entity* entity, std::int32_t order, std::shared_ptr<MoodLayer> mood,
            const VisemeDefaults& visemes);
  ~FaceLayer() override;

  const std::shared_ptr<MoodLayer>& moodLayer() const { return mood_; }

 protected:
  void doStep(float dt) override;

 private:
  std::shared_ptr<MoodLayer> mood_;
  std::shared_ptr<AvatarVisemeLayer> visemes_;
};

}  // namespace animation

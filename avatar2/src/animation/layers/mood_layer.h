#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "animation/state_machine/anim_state_layer.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace animation {

class AnimTreeContext;
class IAssetResolver;

// An avatar's facial mood: a state layer whose machine reads the mood's two clip names
// and the speaking value from its own parameters.
class MoodLayer final : public AnimStateLayer {
 public:
  // Starts at mood 0, with its "changeMood" request queued.
  MoodLayer(std::int32_t order, std::shared_ptr<const AnimStateMachineDef> definition,
            std::shared_ptr<AnimTreeContext> context);
  ~MoodLayer() override;

  // BadParameter, with nothing changed, for a value that is not a mood.
  kyxAvatar2Result setMood(std::int32_t mood);
  void setSpeaking(float speaking);
  std::int32_t getMood() const { return mood_; }
  const AnimTreeContext& context() const { return *context_; }
  void noteState(StepNotes& notes) const override {
    AnimStateLayer::noteState(notes);
    notes.note(this, sizeof(*this));
  }

 private:
  void applyMood(std::int32_t mood, std::pair<std::string_view, std::string_view> clips);

  std::shared_ptr<AnimTreeContext> context_;
  std::uint64_t speakingId_;
  std::uint64_t moodAnimId_;
  std::uint64_t moodSpeakingAnimId_;
  std::uint64_t useIntroAnimId_;
  std::uint64_t changeMoodId_;
  std::int32_t mood_ = 0;
};

// Empty without a definition or a resolver.
std::unique_ptr<MoodLayer> createMoodLayer(std::int32_t order, std::shared_ptr<const AnimStateMachineDef> definition,
                                           std::shared_ptr<IAssetResolver> resolver);

// The mood's clip at rest and clip while speaking; empty for a value that is not a mood.
std::optional<std::pair<std::string_view, std::string_view>> getMoodAnimationNames(std::int32_t mood);

}  // namespace animation

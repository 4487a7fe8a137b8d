/*
 * Plays facial moods by feeding clip names and a speaking value to a state machine. MoodLayer and
 * its AnimStateLayer base share one context: setters write parameters there, and a requested
 * transition makes the machine move to the new mood. Construction goes through the same applyMood
 * path as setMood, so the names are set from the start.
 */
#include "animation/layers/mood_layer.h"

#include <array>

#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/state_machine_ids.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

struct MoodClips {
  std::string_view atRest;
  std::string_view speaking;
};

// The position in this table is the mood number, so mood 3 gives expression_happy; reordering
// entries changes what callers get. Valid moods run from 0 to 8, and 9 yields nullopt.
constexpr std::array<MoodClips, 9> kMoods = {{
    {"expression_neutral", "expression_neutral_speak"},
    {"expression_like", "expression_like_speak"},
    {"expression_veryLike", "expression_veryLike_speak"},
    {"expression_happy", "expression_happy_speak"},
    {"expression_confused", "expression_confused_speak"},
    {"expression_veryConfused", "expression_veryConfused_speak"},
    {"expression_disLike", "expression_disLike_speak"},
    {"expression_veryDisLike", "expression_veryDisLike_speak"},
    {"expression_unHappy", "expression_unHappy_speak"},
}};

}  // namespace

std::optional<std::pair<std::string_view, std::string_view>> getMoodAnimationNames(std::int32_t mood) {
  if (mood < 0 || mood >= static_cast<std::int32_t>(kMoods.size())) return std::nullopt;
  const MoodClips& clips = kMoods[static_cast<std::size_t>(mood)];
  return std::pair{clips.atRest, clips.speaking};
}

// The base receives a copy of the context pointer and is initialised before the members, so moving
// the pointer into context_ afterwards is fine.
MoodLayer::MoodLayer(std::int32_t order, std::shared_ptr<const AnimStateMachineDef> definition,
                     std::shared_ptr<AnimTreeContext> context)
    : AnimStateLayer(order, 1, std::move(definition), context),
      context_(std::move(context)),
      speakingId_(stateMachineStringId("speaking")),
      moodAnimId_(stateMachineStringId("moodAnim")),
      moodSpeakingAnimId_(stateMachineStringId("moodSpeakingAnim")),
      useIntroAnimId_(stateMachineStringId("useIntroAnim")),
      changeMoodId_(stateMachineStringId("changeMood")) {
  // Needs context_ and the parameter ids to be set already, hence the body. Mood 0 is always in
  // the table, so the optional can be dereferenced.
  applyMood(0, *getMoodAnimationNames(0));
}

MoodLayer::~MoodLayer() = default;

// The parameters are written before the transition is requested, so the machine finds the new clip
// names when it acts on it. Setting the current mood again repeats the request.
void MoodLayer::applyMood(std::int32_t mood, std::pair<std::string_view, std::string_view> clips) {
  context_->setNameParameter(moodAnimId_, clips.first);
  context_->setNameParameter(moodSpeakingAnimId_, clips.second);
  context_->setFloatParameter(useIntroAnimId_, 1.0f);
  instance().requestTransition(changeMoodId_);
  mood_ = mood;
}

kyxAvatar2Result MoodLayer::setMood(std::int32_t mood) {
  auto clips = getMoodAnimationNames(mood);
  if (!clips) {
    KYX_LOG_AS(logger::Level::Error, "MoodLayer", "Cannot get mood set for mood %d", mood);
    return kyxAvatar2Result_BadParameter;
  }
  applyMood(mood, *clips);
  return kyxAvatar2Result_Success;
}

void MoodLayer::setSpeaking(float speaking) { context_->setFloatParameter(speakingId_, speaking); }

std::unique_ptr<MoodLayer> createMoodLayer(std::int32_t order, std::shared_ptr<const AnimStateMachineDef> definition,
                                           std::shared_ptr<IAssetResolver> resolver) {
  if (!definition || !resolver) return {};
  auto context = std::make_shared<AnimTreeContext>(std::move(resolver));
  return std::make_unique<MoodLayer>(order, std::move(definition), std::move(context));
}

}  // namespace animation

#include "animation/layers/viseme_layer.h"

#include <algorithm>
#include <cmath>

#include "animation/clip.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

// Slots at or below this smoothed weight are skipped.
constexpr float kMinimumWeight = 0.01f;

}  // namespace

VisemeLayer::VisemeLayer(std::int32_t order, const std::array<NamedClipRef, kVisemeCount>& clips,
                         std::unique_ptr<IFilter> filter)
    : MixerLayer(order, 1), visemeClips_(clips), filter_(std::move(filter)) {}

void VisemeLayer::doStep(float dt) {
  KYX_NAMED_SCOPE("VisemeLayer::doStep");
  if (filter_) {
    filter_->filter(inputWeights_, dt, filteredWeights_);
  } else {
    filteredWeights_ = inputWeights_;
  }
}

void VisemeLayer::noteState(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  // A filter's state is a spring a viseme, beside its settings.
  if (filter_) notes.note(filter_.get(), sizeof(IFilter) + kVisemeCount * 2 * sizeof(float) + 4 * sizeof(float));
}

void VisemeLayer::doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) {
  KYX_NAMED_SCOPE("VisemeLayer::doEvaluation");
  // The slots add onto what out holds. An additive out is what an additive layer before
  // this one left in its list's shared pose, no pose to add onto (the output would be
  // additive, which the list's blend refuses): start from the input, the pose so far.
  if (out.additive && !in.copyIfCompatible(out)) out.clearFlags();
  std::unique_ptr<Pose> temp = pool.acquire();
  std::unique_ptr<PoseMask> fill = pool.acquireMask();
  for (std::size_t i = 0; i < kVisemeCount; ++i) {
    const float weight = filteredWeights_[i];
    const Clip* clip = visemeClips_[i].clip.get();
    if (!(weight > kMinimumWeight) || clip == nullptr) continue;
    *fill = out.setMask;
    fill->invert();
    // Entries the clip animates and out lacks start from the additive zero fill.
    if (intersectMasks(fill->jointMask, clip->jointFlags, fill->jointMask) &&
        intersectMasks(fill->floatMask, clip->floatFlags, fill->floatMask)) {
      fill->setZeroEntries(out);
    }
    clip->sample(0.0f, *temp, mask);
    blendAdditive(out, *temp, out, std::min(weight, 1.0f), nullptr);
  }
  pool.release(std::move(temp));
  pool.releaseMask(std::move(fill));
}

void VisemeLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  for (NamedClipRef& slot : visemeClips_) slot.resolve(resolver);
  if (!logger::isLevelEnabled(logger::Level::Warn)) return;
  for (const NamedClipRef& slot : visemeClips_) {
    if (slot.clip && !slot.clip->additive)
      KYX_LOG_AS(logger::Level::Warn, "VisemeLayer",
          "Viseme anim '%s' for hierarchy '%s' is not an additive animations.",
              slot.clip->name.c_str(), slot.clip->hierarchyName.c_str());
  }
}

void DefaultVisemeFilter::filter(const VisemeLayer::Weights& input, float dt, VisemeLayer::Weights& output) {
  std::size_t winner = 0;
  for (std::size_t i = 1; i < input.size(); ++i)
    if (input[i] > input[winner]) winner = i;
  for (std::size_t i = 0; i < input.size(); ++i) {
    float target = 0.0f;
    if (i == winner) target = input[i] > threshold_ ? 1.0f : input[i];
    Spring& spring = state_[i];
    const float k = target > spring.value ? riseRate_ : fallRate_;
    const float d = spring.value - target;
    const float g = d * k + spring.velocity;
    const float h = std::exp(-k * dt);
    const float m = (dt * g + d) * h;
    spring.value = target + m;
    spring.velocity = h * g - k * m;
    output[i] = spring.value;
  }
}

}  // namespace animation

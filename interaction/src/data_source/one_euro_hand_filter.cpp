/*
 * Runs each new hand from the source through one filter per smoothed quantity, each with its own
 * history. setAttribute() writes straight into the parameters that modify() hands to the filters,
 * so a change counts from the next hand.
 */
#include "data_source/one_euro_hand_filter.h"

namespace tacx::data_source {

// The map points at this object's own members, so a copy of the map would still change this
// object.
OneEuroHandFilter::OneEuroHandFilter(const std::shared_ptr<IHandDataSource>& source, bool propagateUpdate)
    : HandDataModifier(source, propagateUpdate),
      jointFilters_(data().jointRotations.size()),
      attributes_{{1, &positionParameters_.beta},       {2, &positionParameters_.minCutoff},
                  {3, &rootRotationParameters_.beta},   {4, &rootRotationParameters_.minCutoff},
                  {5, &jointParameters_.beta},          {6, &jointParameters_.minCutoff},
                  {7, &frequency_},                     {8, &positionParameters_.dCutoff},
                  {9, &rootRotationParameters_.dCutoff}, {10, &jointParameters_.dCutoff}} {}

std::int32_t OneEuroHandFilter::setAttribute(std::int32_t id, AttributeValue value) {
  // The type is checked first: a non-float for an unknown id reports the wrong type.
  const float* f = std::get_if<float>(&value);
  if (!f) return kAttributeWrongType;
  auto found = attributes_.find(id);
  if (found == attributes_.end()) return kAttributeUnsupported;
  *found->second = *f;
  return kAttributeSet;
}

std::int32_t OneEuroHandFilter::modify(std::int32_t upstream) {
  if (!takesUpstream(upstream)) return kUpdateUnchanged;
  auto source = lockedSource();
  if (!source) return kUpdateSourceGone;
  data::HandData& out = mutableData();
  const data::HandData& in = source->data();
  out = in;
  out.rootPose.rotation =
      rootRotationFilter_.drive(rotation::normalize(in.rootPose.rotation), rootRotationParameters_, frequency_);
  out.rootPose.position = positionFilter_.drive(in.rootPose.position, positionParameters_, frequency_);
  // The filter count is fixed at construction; joints beyond it keep the unfiltered copy made
  // above.
  for (std::size_t i = 0; i < out.jointRotations.size() && i < jointFilters_.size(); ++i) {
    out.jointRotations[i] =
        jointFilters_[i].drive(rotation::normalize(in.jointRotations[i]), jointParameters_, frequency_);
  }
  return kUpdateNew;
}

}  // namespace tacx::data_source

/*
 * Ranks the groups that have a listener and hands out tiers, reserved places and path budget in
 * rank order. assignGroupBudgets builds one record per group, sortPriorities orders them, and
 * shareBudget walks the result, so whatever runs out runs out for the lowest ranks first. The
 * outcome is written into each group's response flags and budget share, and the previous flags
 * decide which axis changes are carried out. The smoothing and range helpers keep no state.
 */
#include "propagation/group_budgets.h"

#include <algorithm>
#include <cmath>

#include "propagation/group_geometry.h"
#include "propagation/propagation_state.h"
#include "propagation/source_group.h"
#include "rendering/path_bookkeeping.h"

namespace kyxa {
namespace {

// Both bits must be set, and kSceneIRFlag clear, before high-tier records can get the fine tier;
// otherwise only pinned groups do.
constexpr std::uint32_t kHighTierFlags = 0x4 | 0x4000000;
constexpr std::uint32_t kSceneIRFlag = 0x10000;
constexpr std::uint32_t kScaledQuotaFlag = 0x8;
constexpr std::uint32_t kReserveFlag = 0x100000;
constexpr std::uint32_t kLateReverbFlag = 0x8;  // the update estimates coarse groups' late fields
constexpr float kRangeLower = 0.1f;
constexpr float kRangeUpper = 10.0f;

}  // namespace

float distanceTerm(float distance, float unitsPerMetre) {
  // Rounding to whole metres keeps small movements from reordering groups. At one unit per metre,
  // 10.4 becomes 10 and gives (30 - 20 log10(11)) / 30, about 0.31; from 31 metres on the term is
  // 0.
  const float rounded = std::floor(distance / unitsPerMetre + 0.5f);
  const float term = (30.0f - 20.0f * std::log10(rounded * unitsPerMetre + 1.0f)) / 30.0f;
  return std::fmax(0.0f, std::fmin(1.0f, term));
}

float roundToEighths(float value) { return std::floor(value * 8.0f + 0.5f) / 8.0f; }

// Stable and in place: a binary insertion sort takes no buffer, as a publish on the
// audio thread must not allocate.
void sortPriorities(std::vector<GroupPriority>& list) {
  const auto before = [](const GroupPriority& a, const GroupPriority& b) {
    const bool highA = a.tierFlags & 0x40, highB = b.tierFlags & 0x40;
    if (highA != highB) return highA;
    return a.priority > b.priority;
  };
  // upper_bound places a record after its equals, which is what makes the sort stable.
  for (auto it = list.begin(); it != list.end(); ++it)
    std::rotate(std::upper_bound(list.begin(), it, *it, before), it, it + 1);
}

void prepareFineAxis(SourceGroup& group) { group.response.rebin(); }

void shareBudget(std::vector<GroupPriority>& list, const BudgetSettings& settings, std::uint32_t flags,
                 float traceScale, AlignedArray<float>& scratch) {
  std::uint64_t quota = 0;
  bool unlimited = false;
  if ((flags & kHighTierFlags) == kHighTierFlags && !(flags & kSceneIRFlag)) {
    if (flags & kScaledQuotaFlag) {
      // The product is truncated: a quota of 4 at trace scale 0.5 admits 2 groups, at 0.2 none.
      quota = std::uint64_t(std::fmax(0.0f, float(settings.highTierQuota) * traceScale));
    } else {
      unlimited = true;
    }
  }
  std::uint64_t reserved = (flags & kReserveFlag) ? settings.reservedCount : 0;
  const float span = float(settings.budgetAtOne) - float(settings.budgetAtZero);
  // With the default settings and trace scale 0.5 the budget is 8 + 12 = 20 and the share min(20 /
  // 4, 4) = 4, so five groups get 4 paths and later ones 0. A negative span adds nothing, so the
  // budget never starts below budgetAtZero.
  std::uint64_t budget = settings.budgetAtZero + std::uint64_t(std::fmax(0.0f, span * traceScale));
  const std::uint64_t share = std::min(std::max<std::uint64_t>(budget / 4, 1), settings.perGroupCap);
  for (GroupPriority& record : list) {
    SourceGroup& group = *record.group;
    std::uint32_t tier = 2;
    if (group.pinned) {
      tier = 1;
    } else if ((unlimited || quota != 0) && (record.tierFlags & 0x40)) {
      tier = 1;
      if (!unlimited) --quota;
    }
    const std::uint32_t mode = tier | (reserved > 0 ? 4u : 0u);
    // The mode includes the reserved bit, so gaining or losing a reserved place also enters this
    // block, even when the tier stays the same.
    if (mode != group.response.flags) {
      if (tier == 2) {
        group.response.releaseFineBins();
        group.response.responseGain = 1.0f;
        // The parametric route starts from the late field of the coarse history, which
        // every trace fills, rather than from none until the next update's estimate.
        if (flags & kLateReverbFlag) estimateLateReverb(group, scratch);
      } else if (group.response.flags & 2u) {
        prepareFineAxis(group);
      }
      group.response.flags = mode;
    }
    // The share never exceeds what is left, so the unsigned subtraction below cannot wrap.
    group.budgetShare = std::uint32_t(std::min(budget, share));
    if (reserved > 0) --reserved;
    budget -= group.budgetShare;
  }
}

float groupSmoothingFactor(bool smoothing, float step, std::uint32_t refreshCount, float decayTime, float defaultStep) {
  if (!smoothing) return 1.0f;
  if (!(step > 0.0f)) step = defaultStep;
  // Written as a negation so that a zero or NaN decay time also returns 1, before the division.
  if (!(step <= decayTime)) return 1.0f;
  // The second term makes the first refresh (count 0) replace the response outright, and early
  // ones act as a running average until the decay term is larger.
  return std::fmax(1.0f - std::pow(0.0001f, step / decayTime), 1.0f / (float(refreshCount) + 1.0f));
}

float groupRange(bool slew, float current, float target, float step, float growthRate) {
  if (!slew) return kRangeUpper;
  const float x = step * growthRate;
  float next = current > target + x ? target + x : std::fmax(target, current + x);
  next = std::fmax(next, kRangeLower);
  return std::fmin(next, kRangeUpper);
}

}  // namespace kyxa

namespace kyxa {

void assignGroupBudgets(PropagationState& state, const BudgetSettings& settings, std::uint32_t flags,
                        std::vector<GroupPriority>& list) {
  // Clearing keeps the capacity, so a list that has already held this many groups is refilled
  // without allocating.
  list.clear();
  for (auto& slot : state.groups) {
    SourceGroup* group = slot.get();
    // Skipped groups keep the share and flags they had.
    if (!group || group->retired || !group->listenerState) continue;
    std::uint32_t tier = ~0u;
    // A tier bit survives only if every member's entry carries it; one member without an entry
    // clears both.
    for (const GroupMember& member : group->members) tier &= member.state->entry ? member.state->entry->flags : 0u;
    tier &= 0x60u;
    // With no bit in common the group gets both, so it sorts among the high-tier records.
    if (tier == 0) tier = 0x60u;
    const ListenerState& listener = *group->listenerState;
    float offset = 0.0f;
    for (int i = 0; i < 3; ++i) {
      const float d = 0.5f * (group->boundsMin[i] + group->boundsMax[i] - listener.boundsMin[i] - listener.boundsMax[i]);
      offset += d * d;
    }
    const float distance = distanceTerm(std::sqrt(offset), state.publish.unitsPerMetre);
    // Steps of an eighth let nearly equal groups tie on this term instead of swapping ranks over
    // tiny changes.
    const float overlap = roundToEighths(overlapRatio({listener.room.minimum, listener.room.maximum},
                                                      {group->roomMin, group->roomMax}));
    const float size = apparentSize({group->boundsMin, group->boundsMax}, {listener.boundsMin, listener.boundsMax});
    const float angle = roundToEighths(std::fmin(1.0f, fastAsin(size) / 1.5707964f));
    list.push_back({group, tier, groupPriority(distance, overlap, angle)});
  }
  sortPriorities(list);
  shareBudget(list, settings, flags, state.traceScale, state.publishReverbScratch);
}

}  // namespace kyxa

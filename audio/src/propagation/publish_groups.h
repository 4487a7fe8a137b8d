#pragma once

#include <cstdint>
#include <vector>

#include "platform/random.h"
#include "propagation/group_budgets.h"
#include "propagation/source_groups.h"
#include "propagation/virtual_sources.h"

namespace kyxa {

struct PropagationState;

// What the group stages of a publish read.
struct PublishGroupSettings {
  GroupSettings grouping;
  BudgetSettings budget;
  VirtualSourceSettings virtualSources;
};

// The group stages of a publish, in order: room estimates of the update's sources
// and listeners (full), group clean-up, grouping, budgets (full) and the virtual
// sources, with the accumulated time as their step.
void publishSourceGroups(PropagationState& state, const PublishGroupSettings& settings, Random& random, float dt,
                         float accumulated, bool full, std::vector<GroupPriority>& priorities);

}  // namespace kyxa

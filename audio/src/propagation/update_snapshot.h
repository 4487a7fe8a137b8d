#pragma once

namespace kyxa {

struct PropagationState;

// The update side of a full publish: the publish-side snapshot copied into the
// update-side one, whose shapes, entries and medium then point into its own lists.
// The update stage reads only that copy; the groups stay shared, the update stage
// writing their energy and early-path responses and path counts, which quick
// publishes leave alone.
void takeUpdateSnapshot(PropagationState& state);

}  // namespace kyxa

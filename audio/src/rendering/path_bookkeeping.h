#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

struct PropagationSnapshot;
struct SourceGroup;

// Before a trace: blends out what the groups hold by the weight the new trace gets
// (the fine bins by their blend gains, the path maps and coarse histograms by the
// groups' smoothing factors; paths missing two refreshes are dropped).
void smoothSourceEnergies(PropagationSnapshot& snapshot);

// After a trace: lists the groups' paths by time and the audible ones by loudness,
// and, with `trim` (context flag bit 5 or 6), cuts the responses where they fall
// below the listener's threshold; writes each group's required duration.
void updateRequiredIRLengths(PropagationSnapshot& snapshot, bool trim);

// The late reverberation of every group with a coarse histogram, from the histogram
// and the quieter paths of its map; scratch is the calling side's, kept between calls.
void estimateLateReverb(PropagationSnapshot& snapshot, AlignedArray<float>& scratch);
void estimateLateReverb(SourceGroup& group, AlignedArray<float>& scratch);

}  // namespace kyxa

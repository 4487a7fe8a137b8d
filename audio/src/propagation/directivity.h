#pragma once

#include "propagation/snapshot_entries.h"

namespace kyxa {

struct InternalDTF;

// The harmonic data of a prepared shared directivity record of four bands; none for
// any other record.
DirectivityPattern patternOf(const InternalDTF* record);

// The four band energy gains of a source's or listener's directivity towards a world
// direction of any length: spherical-harmonic data (mode 1) or an analytic pattern
// about the entry's Z axis (modes 2 to 5) raised to its per-band shape; 1 otherwise.
float* evaluateDirectivity(const PointEntry& entry, const float direction[3], float out[4]);
// The same towards a direction of any length already in the entry's own frame.
float* evaluateLocalDirectivity(const PointEntry& entry, const float direction[3], float out[4]);

}  // namespace kyxa

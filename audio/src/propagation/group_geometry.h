#pragma once

namespace kyxa {

// An axis-aligned box by its minimum and maximum corners (four floats each).
struct GroupBox {
  const float* minimum;
  const float* maximum;
};

// Intersection volume over the larger of the two volumes: 0 when they are disjoint
// along any axis, 1 when the larger volume is not positive.
float overlapRatio(GroupBox a, GroupBox b);
// True when the closed boxes share at least a point.
bool boxesTouch(GroupBox a, GroupBox b);
// Half the box's extent across the line of sight from the centre of `from`, over
// the distance: the sine of the box's apparent half-angle.
float apparentSize(GroupBox box, GroupBox from);
// asin by its polynomial, the argument clamped to [-1, 1].
float fastAsin(float x);

}  // namespace kyxa

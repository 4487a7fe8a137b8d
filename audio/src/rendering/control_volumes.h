#pragma once

#include <cstdint>
#include <vector>

struct kyxAudioControlVolume_;

namespace kyxa {

class BoxBVH;
struct PropagationSnapshot;

// How much a volume holds a point given in its own coordinates: 0 outside its box;
// inside, the smallest over the axes with a positive fade distance of the distance to
// the nearer face over that fade distance (at most 1); an axis without one weighs 1.
float controlVolumeWeight(const kyxAudioControlVolume_& volume, const float local[3]);

// Sets every group's late-reverb decay offset and energy scale from the control
// volumes around its listener and around its sources, the two halves averaged. The
// volumes come from a box query of their hierarchy (all of them while it is not
// built over them); hits is its scratch list.
void applyControlVolumes(const std::vector<kyxAudioControlVolume_*>& volumes, const BoxBVH& hierarchy,
                         std::vector<std::uint32_t>& hits, PropagationSnapshot& snapshot);

// Neutral modifiers: no decay offset, energy scale 1.
void resetControlVolumeModifiers(PropagationSnapshot& snapshot);

}  // namespace kyxa

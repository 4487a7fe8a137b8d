#pragma once

#include <vector>

#include "animation/layers/hand_layer.h"

namespace animation {

struct FaceLayerSettings;
struct NamedClipRef;
struct VisemeDefaults;

// The hand layer's construction record: its hand-pose clips, then its controller clips.
using HandLayerSettings = HandClipTable;

// The default clip names of the hand and face layers, used by the entity's default layer
// stack and by the mixer-layer nodes alike. Each named reference is emptied, then named.

// Every hand-pose and controller clip that has a default name; an entry without one
// (controller kind 1 has no "capsense" clip) is left as it was.
void configureHandLayerDefaults(HandLayerSettings& settings);
// The six gaze clips and the limits (up 90, down -45, sideways 95 degrees).
void configureEyeDirectionDefaults(FaceLayerSettings& settings);
// Exactly two blink clips, the closed eyelids and brows.
void configureBlinkDefaults(std::vector<NamedClipRef>& clips);
// "viseme_SIL" to "viseme_OU" with the default filter.
VisemeDefaults configureVisemeDefaults();

}  // namespace animation

#pragma once
// Fits the viseme network: phoneme classes from the newest nine frames of 40 log
// mel energies, a linear classifier carried exactly through the network's layers.

#include <vector>

#include "net_builder.h"
#include "feature_frames.h"
#include "speech_corpus.h"

namespace lipsync_networks {

struct FittedNetwork {
  NetBuilder net;
  std::vector<float> mean;
  std::vector<float> std;
};

// The fixed feature settings of the viseme network.
LipSync::FeatureSettings visemeFeatureSettings();
LipSync::FeatureSettings laughterFeatureSettings();

FittedNetwork fitVisemeNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora);
FittedNetwork fitLaughterNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora,
                                 const std::vector<lipsync_speech::LabelledAudio>& laughter);

}  // namespace lipsync_networks

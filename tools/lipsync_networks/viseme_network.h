#pragma once
// Fits the viseme network: visemes from the newest nine frames of 40 log mel
// energies, by dense layers trained on the voice corpus and laid into the
// network's blocks.

#include <vector>

#include "dense_fit.h"
#include "feature_frames.h"
#include "net_builder.h"
#include "speech_corpus.h"
#include "voice_corpus.h"

namespace lipsync_networks {

struct FittedNetwork {
  NetBuilder net;
  std::vector<float> mean;
  std::vector<float> std;
  FitReport report;  // of the fitted layers, where a fit made them
};

// The fixed feature settings of the viseme network.
LipSync::FeatureSettings visemeFeatureSettings();
LipSync::FeatureSettings laughterFeatureSettings();

FittedNetwork fitVisemeNetwork(const VoiceCorpus& corpus);
FittedNetwork fitLaughterNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora,
                                 const std::vector<lipsync_speech::LabelledAudio>& laughter);

}  // namespace lipsync_networks

#pragma once
// Feature frames of the network contexts, computed by the library's own extractor.

#include <cstdint>
#include <string>
#include <vector>

#include "lipsync/feature_settings.h"
#include "speech_corpus.h"

namespace lipsync_networks {

struct FeatureFrames {
  int dim = 0;
  std::vector<float> values;          // frame after frame
  std::vector<std::uint64_t> ends;    // one past the last sample of each frame
  std::size_t count() const { return ends.size(); }
  const float* frame(std::size_t i) const { return values.data() + i * dim; }
};

FeatureFrames extractFeatures(const lipsync_speech::LabelledAudio& audio, const LipSync::FeatureSettings& settings);

// Per-coefficient mean and standard deviation over every frame of every set.
void normalisation(const std::vector<FeatureFrames>& sets, std::vector<float>& mean, std::vector<float>& std);
void normalise(FeatureFrames& frames, const std::vector<float>& mean, const std::vector<float>& std);

// SHA-256 of every set's frame values, in order.
std::string featuresHash(const std::vector<FeatureFrames>& sets);

}  // namespace lipsync_networks

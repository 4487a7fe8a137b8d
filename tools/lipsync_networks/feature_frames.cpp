/*
 * Turns labelled audio into feature frames and scales them by statistics pooled over several sets.
 * Audio is streamed through the extractor in small blocks, and each frame is stored with the
 * sample position where it ends, which lets callers look up its label. Scaling happens in place,
 * so statistics and hashes depend on whether they are taken before or after it.
 */
#include "feature_frames.h"

#include <cmath>

#include "network_manifest.h"

namespace lipsync_networks {

FeatureFrames extractFeatures(const lipsync_speech::LabelledAudio& audio, const LipSync::FeatureSettings& settings) {
  lumora::parlon::frontend::FeatureExtractor extractor;
  LipSync::buildExtractor(extractor, settings, audio.sampleRate);
  FeatureFrames out;
  out.dim = static_cast<int>(extractor.coefficients());
  const auto window = static_cast<std::uint64_t>(settings.windowSize / 1000.0 * audio.sampleRate);
  const auto shift = static_cast<std::uint64_t>(settings.frameShift / 1000.0 * audio.sampleRate);
  std::vector<float> frame(static_cast<std::size_t>(out.dim));
  constexpr std::size_t kBlock = 480;
  for (std::size_t at = 0; at < audio.samples.size(); at += kBlock) {
    extractor.pushSamples(audio.samples.data() + at, std::min(kBlock, audio.samples.size() - at));
    while (extractor.pull(frame.data(), 1) == 1) {
      out.values.insert(out.values.end(), frame.begin(), frame.end());
      // The size before the push is this frame's index: with a window of 400 samples and a shift
      // of 160, the ends are 400, 560, 720.
      out.ends.push_back(out.ends.size() * shift + window);
    }
  }
  return out;
}

void normalisation(const std::vector<FeatureFrames>& sets, std::vector<float>& mean, std::vector<float>& std) {
  // Needs at least one set; the first one's dimension is used for all of them.
  const int dim = sets.front().dim;
  std::vector<double> sum(dim, 0.0), squares(dim, 0.0);
  double count = 0.0;
  for (const auto& set : sets) {
    for (std::size_t i = 0; i < set.count(); ++i) {
      for (int c = 0; c < dim; ++c) {
        const double v = set.frame(i)[c];
        sum[c] += v;
        squares[c] += v * v;
      }
      count += 1.0;
    }
  }
  mean.assign(dim, 0.0f);
  std.assign(dim, 1.0f);
  for (int c = 0; c < dim; ++c) {
    const double m = sum[c] / count;
    mean[c] = static_cast<float>(m);
    // Variance is the mean square less the squared mean. The floor of 1e-6 holds the deviation at
    // 0.001 or more, so a constant coefficient does not lead to a division by zero.
    std[c] = static_cast<float>(std::sqrt(std::max(squares[c] / count - m * m, 1e-6)));
  }
}

std::string featuresHash(const std::vector<FeatureFrames>& sets) {
  Sha256 hash;
  for (const FeatureFrames& set : sets) hash.add(set.values.data(), set.values.size() * sizeof(float));
  return hash.hex();
}

void normalise(FeatureFrames& frames, const std::vector<float>& mean, const std::vector<float>& std) {
  for (std::size_t i = 0; i < frames.count(); ++i) {
    float* f = frames.values.data() + i * frames.dim;
    for (int c = 0; c < frames.dim; ++c) f[c] = (f[c] - mean[c]) / std[c];
  }
}

}  // namespace lipsync_networks

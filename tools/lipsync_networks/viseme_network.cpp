#include "viseme_network.h"

#include <cstdio>

#include "network_manifest.h"

#include "dense_fit.h"
#include "tcn_network.h"
#include "viseme_labels.h"

namespace lipsync_networks {

namespace {

const TcnShape kVisemeShape{40, 128, 9, {5, 9}, 3, 128, 47};
// Widths of the fitted layers: the 9-frame branch, the signals block 0 passes on
// as channel pairs, and the penultimate layer.
constexpr int kBranchWidth = 96;
constexpr int kSignals = 64;
// Logit of the phoneme classes that stand for no viseme.
constexpr float kUnusedLogit = -40.0f;

// Passes signals held as (leaky(s), leaky(-s)) channel pairs on as pairs: reads
// the pair at the given input offset and frame, writes s and -s.
void passPairs(ConvWeights& w, int pairs, int inputOffset, int frame) {
  for (int p = 0; p < pairs; ++p) {
    for (int sign = 0; sign < 2; ++sign) {
      const float s = sign == 0 ? 1.0f : -1.0f;
      w.at(2 * p + sign, inputOffset + 2 * p, frame) = s / kPairDifference;
      w.at(2 * p + sign, inputOffset + 2 * p + 1, frame) = -s / kPairDifference;
    }
  }
}

// The newest nine frames of every set, oldest first, labelled with the viseme at
// the newest frame's end.
LabelledFrames stacks(const std::vector<FeatureFrames>& sets, const std::vector<lipsync_speech::LabelledAudio>& audio) {
  const TcnShape& shape = kVisemeShape;
  std::vector<std::pair<std::size_t, std::size_t>> used;
  std::vector<int> labels;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    for (std::size_t t = shape.frames - 1; t < sets[s].count(); ++t) {
      const int label = visemeLabel(audio[s], sets[s].ends[t] - 1);
      if (label < 0) continue;
      used.emplace_back(s, t);
      labels.push_back(label);
    }
  }
  LabelledFrames frames{Eigen::MatrixXf(shape.inputDim * shape.frames, static_cast<Eigen::Index>(used.size())),
                        std::move(labels)};
  for (std::size_t i = 0; i < used.size(); ++i) {
    const auto [s, t] = used[i];
    for (int j = 0; j < shape.frames; ++j) {
      const float* frame = sets[s].frame(t + 1 - shape.frames + j);
      for (int c = 0; c < shape.inputDim; ++c) frames.inputs(j * shape.inputDim + c, static_cast<Eigen::Index>(i)) = frame[c];
    }
  }
  return frames;
}

std::vector<FeatureFrames> features(const std::vector<lipsync_speech::LabelledAudio>& streams) {
  std::vector<FeatureFrames> sets;
  for (const auto& audio : streams) sets.push_back(extractFeatures(audio, visemeFeatureSettings()));
  return sets;
}

}  // namespace

LipSync::FeatureSettings visemeFeatureSettings() {
  LipSync::FeatureSettings s = LipSync::defaultFeatureSettings();
  s.coefficients = 40;
  s.windowSize = 25.0;
  return s;
}

FittedNetwork fitVisemeNetwork(const VoiceCorpus& corpus) {
  const TcnShape& shape = kVisemeShape;
  std::vector<FeatureFrames> training = features(corpus.training);
  std::vector<FeatureFrames> validation = features(corpus.validation);
  std::printf("stage hash, viseme network features: %s\n", featuresHash(training).c_str());
  FittedNetwork fitted{NetBuilder("FastWaveNet"), {}, {}, {}};
  normalisation(training, fitted.mean, fitted.std);
  for (auto& set : training) normalise(set, fitted.mean, fitted.std);
  for (auto& set : validation) normalise(set, fitted.mean, fitted.std);

  FitOptions options;
  options.seed = 92;
  options.name = "viseme network";
  options.report = &fitted.report;
  const std::vector<DenseLayer> layers =
      fitDenseLayers({shape.inputDim * shape.frames, kBranchWidth, kSignals, shape.penultimate, kVisemeClasses},
                     {Activation::Leaky, Activation::Linear, Activation::Leaky}, stacks(training, corpus.training),
                     stacks(validation, corpus.validation), options);

  TcnWeights w{{}, silentBlock(shape, shape.channels), ConvWeights(shape.penultimate, shape.channels, 1),
               ConvWeights(shape.classes, shape.penultimate, 1)};
  // Block 0: the 9-frame branch is the first fitted layer; the reduction forms
  // the signals as pairs.
  BlockWeights first{{ConvWeights(1, shape.inputDim, 5), ConvWeights(kBranchWidth, shape.inputDim, 9)},
                     ConvWeights(shape.channels, 1 + kBranchWidth, 1)};
  for (int h = 0; h < kBranchWidth; ++h) {
    for (int j = 0; j < shape.frames; ++j) {
      for (int c = 0; c < shape.inputDim; ++c) first.branches[1].at(h, c, j) = layers[0].weights(h, j * shape.inputDim + c);
    }
    first.branches[1].bias[h] = layers[0].bias[h];
  }
  for (int p = 0; p < kSignals; ++p) {
    for (int sign = 0; sign < 2; ++sign) {
      const float s = sign == 0 ? 1.0f : -1.0f;
      for (int h = 0; h < kBranchWidth; ++h) first.reduce.at(2 * p + sign, 1 + h, 0) = s * layers[1].weights(p, h);
      first.reduce.bias[2 * p + sign] = s * layers[1].bias[p];
    }
  }
  w.numbered.push_back(std::move(first));
  for (int k = 1; k < shape.numberedBlocks; ++k) w.numbered.push_back(silentBlock(shape, shape.channels));
  // The final block takes the newest step of the causal sum and passes it on.
  w.final = BlockWeights{{ConvWeights(2 * kSignals, shape.channels, 5), ConvWeights(1, shape.channels, 9)},
                         ConvWeights(shape.channels, 2 * kSignals + 1, 1)};
  passPairs(w.final.branches[0], kSignals, 0, 4);
  passPairs(w.final.reduce, kSignals, 0, 0);
  // The penultimate layer and the classifier are the last two fitted layers.
  for (int q = 0; q < shape.penultimate; ++q) {
    for (int p = 0; p < kSignals; ++p) {
      w.penultimate.at(q, 2 * p, 0) = layers[2].weights(q, p) / kPairDifference;
      w.penultimate.at(q, 2 * p + 1, 0) = -layers[2].weights(q, p) / kPairDifference;
    }
    w.penultimate.bias[q] = layers[2].bias[q];
  }
  for (int c = 0; c < shape.classes; ++c) w.classifier.bias[c] = kUnusedLogit;
  for (int v = 0; v < kVisemeClasses; ++v) {
    const int c = phonemeOfViseme(v);
    for (int q = 0; q < shape.penultimate; ++q) w.classifier.at(c, q, 0) = layers[3].weights(v, q);
    w.classifier.bias[c] = layers[3].bias[v];
  }
  fitted.net = buildTcn("FastWaveNet", shape, w);
  return fitted;
}

}  // namespace lipsync_networks

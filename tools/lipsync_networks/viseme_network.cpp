#include "viseme_network.h"

#include <rapidjson/document.h>

#include <cstdio>

#include "linear_classifier.h"
#include "lipsync/phoneme_tables.h"
#include "phoneme_map.h"
#include "tcn_network.h"

namespace lipsync_networks {

namespace {

const TcnShape kVisemeShape{40, 128, 9, {5, 9}, 3, 128, 47};
// Rare classes (fricatives, closed lips) keep their share against silence and vowels.
constexpr double kPriorWeight = 0.5;

int phonemeIndex(const std::string& cls) {
  const auto& table = LipSync::phonemes47();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == cls) return static_cast<int>(i);
  }
  return -1;
}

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

}  // namespace

LipSync::FeatureSettings visemeFeatureSettings() {
  LipSync::FeatureSettings s = LipSync::defaultFeatureSettings();
  s.coefficients = 40;
  s.windowSize = 25.0;
  return s;
}

FittedNetwork fitVisemeNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora) {
  const TcnShape& shape = kVisemeShape;
  std::vector<FeatureFrames> sets;
  for (const auto& audio : corpora) sets.push_back(extractFeatures(audio, visemeFeatureSettings()));
  FittedNetwork fitted{NetBuilder("FastWaveNet"), {}, {}};
  normalisation(sets, fitted.mean, fitted.std);

  // The newest nine frames, oldest first, with the phoneme at the newest frame's end.
  const int dim = shape.inputDim * shape.frames;
  std::vector<Eigen::VectorXd> stacks;
  std::vector<int> labels;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    normalise(sets[s], fitted.mean, fitted.std);
    const FeatureFrames& f = sets[s];
    for (std::size_t t = shape.frames - 1; t < f.count(); ++t) {
      Eigen::VectorXd z(dim);
      for (int j = 0; j < shape.frames; ++j) {
        const float* frame = f.frame(t + 1 - shape.frames + j);
        for (int c = 0; c < shape.inputDim; ++c) z[j * shape.inputDim + c] = frame[c];
      }
      stacks.push_back(std::move(z));
      labels.push_back(phonemeIndex(lipsync_speech::phonemeClass(corpora[s].phonemeAt(f.ends[t] - 1))));
    }
  }
  Eigen::MatrixXd matrix(dim, static_cast<Eigen::Index>(stacks.size()));
  for (std::size_t i = 0; i < stacks.size(); ++i) matrix.col(static_cast<Eigen::Index>(i)) = stacks[i];
  LinearClassifier lda = fitLinearClassifier(matrix, labels, shape.classes, 1e-3, kPriorWeight);
  refineLinearClassifier(lda, matrix, labels, 150, 1.0);
  // Class signal s_c = A_c z + a_c with A = directions x whitening.
  const Eigen::MatrixXd a = lda.directions * lda.whitening;
  const Eigen::VectorXd offsets = -(a * lda.mean);

  TcnWeights w{{}, silentBlock(shape, shape.channels), ConvWeights(shape.penultimate, shape.channels, 1),
               ConvWeights(shape.classes, shape.penultimate, 1)};
  // Block 0: the 9-frame branch computes every class signal as a pair.
  BlockWeights first{{ConvWeights(1, shape.inputDim, 5), ConvWeights(2 * shape.classes, shape.inputDim, 9)},
                     ConvWeights(shape.channels, 1 + 2 * shape.classes, 1)};
  for (int c = 0; c < shape.classes; ++c) {
    for (int j = 0; j < shape.frames; ++j) {
      for (int ch = 0; ch < shape.inputDim; ++ch) {
        const auto v = static_cast<float>(a(c, j * shape.inputDim + ch));
        first.branches[1].at(2 * c, ch, j) = v;
        first.branches[1].at(2 * c + 1, ch, j) = -v;
      }
    }
    first.branches[1].bias[2 * c] = static_cast<float>(offsets[c]);
    first.branches[1].bias[2 * c + 1] = -static_cast<float>(offsets[c]);
  }
  passPairs(first.reduce, shape.classes, 1, 0);
  w.numbered.push_back(std::move(first));
  for (int k = 1; k < shape.numberedBlocks; ++k) w.numbered.push_back(silentBlock(shape, shape.channels));
  // The final block takes the newest step of the causal sum; the 1 x 1 layers pass it on.
  w.final = BlockWeights{{ConvWeights(2 * shape.classes, shape.channels, 5), ConvWeights(1, shape.channels, 9)},
                         ConvWeights(shape.channels, 2 * shape.classes + 1, 1)};
  passPairs(w.final.branches[0], shape.classes, 0, 4);
  passPairs(w.final.reduce, shape.classes, 0, 0);
  passPairs(w.penultimate, shape.classes, 0, 0);
  for (int c = 0; c < shape.classes; ++c) {
    w.classifier.at(c, 2 * c, 0) = 1.0f / kPairDifference;
    w.classifier.at(c, 2 * c + 1, 0) = -1.0f / kPairDifference;
    w.classifier.bias[c] = static_cast<float>(lda.offsets[c]);
  }

  int hits = 0, counted = 0;
  for (std::size_t i = 0; i < stacks.size(); ++i) {
    if (labels[i] < 0) continue;
    const Eigen::VectorXd logits = a * stacks[i] + offsets + lda.offsets;
    Eigen::Index best = 0;
    logits.maxCoeff(&best);
    const auto& table = LipSync::phonemes47();
    hits += LipSync::visemeOfPhoneme(table[best]) == LipSync::visemeOfPhoneme(table[labels[i]]);
    ++counted;
  }
  std::printf("viseme network: %.1f%% of %d training frames give their viseme\n", 100.0 * hits / counted, counted);
  fitted.net = buildTcn("FastWaveNet", shape, w);
  return fitted;
}

}  // namespace lipsync_networks

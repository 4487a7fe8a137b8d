#include <cmath>
#include <cstdio>
#include <numbers>

#include "linear_classifier.h"
#include "tcn_network.h"
#include "viseme_network.h"

namespace lipsync_networks {

namespace {

const TcnShape kLaughterShape{32, 32, 17, {5, 9, 17}, 5, 512, 1};
constexpr double kFrameSeconds = 0.01;
const double kModulationHz[] = {4.0, 5.0, 6.0};
constexpr int kModulations = 6;  // cosine and sine at each rate
constexpr int kFeatures = 32 + 2 + kModulations;

// Taps of a modulation filter over the 17-frame history, oldest first.
double modulationTap(int m, int k) {
  const double hz = kModulationHz[m / 2];
  const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (k + 1) / 18.0);
  const double phase = 2.0 * std::numbers::pi * hz * k * kFrameSeconds;
  return window * (m % 2 == 0 ? std::cos(phase) : std::sin(phase)) / 17.0;
}

// The features block 0 computes at frame t: 17-frame channel means, 5- and 9-frame
// means of the frame mean, and the magnitudes of its 4-6 Hz modulation.
Eigen::VectorXd features(const FeatureFrames& f, std::size_t t) {
  Eigen::VectorXd out = Eigen::VectorXd::Zero(kFeatures);
  for (int k = 0; k < 17; ++k) {
    const float* frame = f.frame(t - 16 + k);
    double level = 0.0;
    for (int c = 0; c < 32; ++c) {
      out[c] += frame[c] / 17.0;
      level += frame[c] / 32.0;
    }
    if (k >= 12) out[32] += level / 5.0;
    if (k >= 8) out[33] += level / 9.0;
    for (int m = 0; m < kModulations; ++m) out[34 + m] += modulationTap(m, k) * level;
  }
  for (int m = 0; m < kModulations; ++m) out[34 + m] = std::abs(out[34 + m]);
  return out;
}

}  // namespace

LipSync::FeatureSettings laughterFeatureSettings() { return LipSync::defaultFeatureSettings(); }

FittedNetwork fitLaughterNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora,
                                 const std::vector<lipsync_speech::LabelledAudio>& laughter) {
  const TcnShape& shape = kLaughterShape;
  std::vector<const lipsync_speech::LabelledAudio*> all;
  for (const auto& a : corpora) all.push_back(&a);
  for (const auto& a : laughter) all.push_back(&a);
  std::vector<FeatureFrames> sets;
  for (const auto* audio : all) sets.push_back(extractFeatures(*audio, laughterFeatureSettings()));
  FittedNetwork fitted{NetBuilder("FastWaveNet"), {}, {}, {}};
  normalisation(sets, fitted.mean, fitted.std);

  std::vector<Eigen::VectorXd> rows;
  std::vector<int> labels;
  std::vector<std::size_t> setOf;
  for (std::size_t s = 0; s < sets.size(); ++s) {
    normalise(sets[s], fitted.mean, fitted.std);
    for (std::size_t t = 16; t < sets[s].count(); ++t) {
      rows.push_back(features(sets[s], t));
      labels.push_back(all[s]->phonemeAt(sets[s].ends[t] - 1) == "laugh" ? 1 : 0);
      setOf.push_back(s);
    }
  }
  Eigen::MatrixXd matrix(kFeatures, static_cast<Eigen::Index>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) matrix.col(static_cast<Eigen::Index>(i)) = rows[i];
  const LinearClassifier lda = fitLinearClassifier(matrix, labels, 2, 1e-3);
  // One discriminant: laughter against everything else, centred between them.
  const Eigen::VectorXd direction = (lda.directions.row(1) - lda.directions.row(0)) * lda.whitening;
  const double centre = -direction.dot(lda.mean);

  // The final block averages the score over 17 frames; fit its logistic scale.
  std::vector<double> averaged(rows.size(), 0.0);
  for (std::size_t i = 16; i < rows.size(); ++i) {
    if (setOf[i - 16] != setOf[i]) continue;  // frames of one set are consecutive
    double sum = 0.0;
    for (std::size_t j = i - 16; j <= i; ++j) sum += direction.dot(rows[j]) + centre;
    averaged[i] = sum / 17.0;
  }
  // Two Gaussians of one variance along the averaged score give the logistic
  // scale and offset in closed form.
  double sums[2] = {0.0, 0.0}, squares[2] = {0.0, 0.0}, counts[2] = {0.0, 0.0};
  for (std::size_t i = 16; i < rows.size(); ++i) {
    if (setOf[i - 16] != setOf[i]) continue;
    sums[labels[i]] += averaged[i];
    squares[labels[i]] += averaged[i] * averaged[i];
    counts[labels[i]] += 1.0;
  }
  const double mean0 = sums[0] / counts[0], mean1 = sums[1] / counts[1];
  const double variance =
      (squares[0] - counts[0] * mean0 * mean0 + squares[1] - counts[1] * mean1 * mean1) / (counts[0] + counts[1]);
  // Equal priors: laughter is judged on its own evidence, not on how rare it is.
  const double scale = (mean1 - mean0) / variance;
  const double bias = -scale * 0.5 * (mean0 + mean1);

  TcnWeights w{{}, silentBlock(shape, shape.channels), ConvWeights(shape.penultimate, shape.channels, 1),
               ConvWeights(shape.classes, shape.penultimate, 1)};
  // Block 0 branches: (5) and (9) the frame-mean averages as pairs; (17) the channel
  // means as pairs and each modulation as a pair, whose sum is its magnitude.
  BlockWeights first{{ConvWeights(2, 32, 5), ConvWeights(2, 32, 9), ConvWeights(64 + 2 * kModulations, 32, 17)},
                     ConvWeights(shape.channels, 4 + 64 + 2 * kModulations, 1)};
  for (int sign = 0; sign < 2; ++sign) {
    const float s = sign == 0 ? 1.0f : -1.0f;
    for (int c = 0; c < 32; ++c) {
      for (int k = 0; k < 5; ++k) first.branches[0].at(sign, c, k) = s / (5.0f * 32.0f);
      for (int k = 0; k < 9; ++k) first.branches[1].at(sign, c, k) = s / (9.0f * 32.0f);
      for (int k = 0; k < 17; ++k) first.branches[2].at(2 * c + sign, c, k) = s / 17.0f;
    }
    for (int m = 0; m < kModulations; ++m) {
      for (int c = 0; c < 32; ++c) {
        for (int k = 0; k < 17; ++k) {
          first.branches[2].at(64 + 2 * m + sign, c, k) = s * static_cast<float>(modulationTap(m, k) / 32.0);
        }
      }
    }
  }
  // The reduction forms the score S (and -S) from the features' channels.
  const auto add = [&](int feature, int channel, float weight) {
    for (int sign = 0; sign < 2; ++sign) {
      first.reduce.at(sign, channel, 0) += (sign == 0 ? 1.0f : -1.0f) * weight * static_cast<float>(direction[feature]);
    }
  };
  for (int c = 0; c < 32; ++c) {
    add(c, 4 + 2 * c, 1.0f / kPairDifference);
    add(c, 4 + 2 * c + 1, -1.0f / kPairDifference);
  }
  add(32, 0, 1.0f / kPairDifference);
  add(32, 1, -1.0f / kPairDifference);
  add(33, 2, 1.0f / kPairDifference);
  add(33, 3, -1.0f / kPairDifference);
  for (int m = 0; m < kModulations; ++m) {
    add(34 + m, 68 + 2 * m, 1.0f / kPairSum);
    add(34 + m, 68 + 2 * m + 1, 1.0f / kPairSum);
  }
  first.reduce.bias[0] = static_cast<float>(centre);
  first.reduce.bias[1] = -static_cast<float>(centre);
  w.numbered.push_back(std::move(first));
  for (int k = 1; k < shape.numberedBlocks; ++k) w.numbered.push_back(silentBlock(shape, shape.channels));

  // The final block averages the score pair over its 17-frame history.
  w.final = BlockWeights{{ConvWeights(1, shape.channels, 5), ConvWeights(1, shape.channels, 9),
                          ConvWeights(2, shape.channels, 17)},
                         ConvWeights(shape.channels, 4, 1)};
  for (int k = 0; k < 17; ++k) {
    for (int sign = 0; sign < 2; ++sign) {
      const float s = sign == 0 ? 1.0f : -1.0f;
      w.final.branches[2].at(sign, 0, k) = s / (17.0f * kPairDifference);
      w.final.branches[2].at(sign, 1, k) = -s / (17.0f * kPairDifference);
    }
  }
  for (int sign = 0; sign < 2; ++sign) {
    const float s = sign == 0 ? 1.0f : -1.0f;
    w.final.reduce.at(sign, 2, 0) = s / kPairDifference;
    w.final.reduce.at(sign, 3, 0) = -s / kPairDifference;
    w.penultimate.at(sign, 0, 0) = s / kPairDifference;
    w.penultimate.at(sign, 1, 0) = -s / kPairDifference;
  }
  w.classifier.at(0, 0, 0) = static_cast<float>(scale / kPairDifference);
  w.classifier.at(0, 1, 0) = static_cast<float>(-scale / kPairDifference);
  w.classifier.bias[0] = static_cast<float>(bias);

  int hits = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) hits += ((scale * averaged[i] + bias) > 0.0) == (labels[i] == 1);
  std::printf("laughter network: %.1f%% of %zu training frames classified\n", 100.0 * hits / rows.size(), rows.size());
  fitted.net = buildTcn("FastWaveNet", shape, w);
  return fitted;
}

}  // namespace lipsync_networks

/*
 * Trains a stack of dense layers by hand-written back-propagation and evaluates such a stack on
 * frames. Each epoch shuffles the training frames, updates every layer once per full batch, then
 * measures the validation loss and copies the layers whenever it has fallen. The last layer's
 * outputs stay raw logits; softmax is applied only where a loss or its gradient is needed. One
 * random sequence supplies first the starting weights and then the shuffles, so an added or moved
 * draw changes all that follow.
 */
#include "dense_fit.h"

#include "random_sequence.h"

#include <cmath>
#include <cstdio>

namespace lipsync_networks {

using lipsync_speech::Random;

namespace {

constexpr float kLeakySlope = 0.1f;


// Works element by element in place; Linear leaves z as it is. The leaky case takes the larger of
// z and 0.1 z, so 3 stays 3 and -2 becomes -0.2.
void activate(Eigen::MatrixXf& z, Activation a) {
  if (a == Activation::Leaky) {
    z = z.cwiseMax(kLeakySlope * z);
  } else if (a == Activation::Sigmoid) {
    z = (1.0f + (-z.array()).exp()).inverse().matrix();
  }
}

// Multiplies the back-propagated gradient by the activation's slope at its output.
void slope(Eigen::MatrixXf& gradient, const Eigen::MatrixXf& output, Activation a) {
  // The output alone is enough here: the leaky function keeps the sign of its input, and the
  // sigmoid's slope is s(1 - s) of its own output s.
  if (a == Activation::Leaky) {
    gradient = (output.array() > 0.0f).select(gradient, kLeakySlope * gradient);
  } else if (a == Activation::Sigmoid) {
    gradient.array() *= output.array() * (1.0f - output.array());
  }
}

// Column-wise softmax in place.
void softmax(Eigen::MatrixXf& logits) {
  for (Eigen::Index k = 0; k < logits.cols(); ++k) {
    auto col = logits.col(k);
    // Subtracting the column's maximum makes the largest exponent 0, so exp cannot overflow and
    // the sum is at least 1. The ratios are unchanged.
    col.array() = (col.array() - col.maxCoeff()).exp();
    col /= col.sum();
  }
}

// Weights each class by one over the square root of its count, then scales so that the weights
// summed over all frames equal the number of frames. Counts of 100 and 25 give 0.1 and 0.2, a
// total of 15 and a factor of 125 / 15, hence about 0.83 and 1.67. A class without frames keeps
// weight 0.
std::vector<float> classWeights(const std::vector<int>& labels, int classes) {
  std::vector<double> counts(static_cast<std::size_t>(classes), 0.0);
  for (int l : labels) counts[static_cast<std::size_t>(l)] += 1.0;
  std::vector<float> weights(counts.size(), 0.0f);
  double total = 0.0;
  for (std::size_t c = 0; c < counts.size(); ++c) {
    if (counts[c] > 0.0) weights[c] = 1.0f / std::sqrt(static_cast<float>(counts[c]));
    total += weights[c] * counts[c];
  }
  for (float& w : weights) w = static_cast<float>(w * static_cast<double>(labels.size()) / total);
  return weights;
}

// Adam's running averages for one layer: m of the gradient, v of its square, for weights (w) and
// bias (b).
struct Moments {
  Eigen::MatrixXf mw, vw;
  Eigen::VectorXf mb, vb;
};

// Returns the cross entropy averaged by class weight, while accuracy counts each frame equally.
// Frames pass through in chunks of 4096 to bound the size of the intermediate matrices.
double loss(const std::vector<DenseLayer>& layers, const LabelledFrames& frames, const std::vector<float>& weights,
            double& accuracy) {
  double sum = 0.0, weightSum = 0.0;
  int hits = 0;
  constexpr Eigen::Index kChunk = 4096;
  for (Eigen::Index at = 0; at < frames.inputs.cols(); at += kChunk) {
    const Eigen::Index n = std::min(kChunk, frames.inputs.cols() - at);
    Eigen::MatrixXf p = denseLogits(layers, frames.inputs.middleCols(at, n));
    softmax(p);
    for (Eigen::Index k = 0; k < n; ++k) {
      const int label = frames.labels[static_cast<std::size_t>(at + k)];
      const float w = weights[static_cast<std::size_t>(label)];
      // The floor keeps the logarithm finite when a probability underflows to 0; one frame then
      // costs at most about 69 times its weight.
      sum -= w * std::log(std::max(p(label, k), 1e-30f));
      weightSum += w;
      Eigen::Index best = 0;
      p.col(k).maxCoeff(&best);
      hits += best == label;
    }
  }
  accuracy = static_cast<double>(hits) / static_cast<double>(frames.labels.size());
  return sum / weightSum;
}

}  // namespace

Eigen::MatrixXf denseLogits(const std::vector<DenseLayer>& layers, const Eigen::MatrixXf& inputs) {
  Eigen::MatrixXf a = inputs;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    Eigen::MatrixXf z = layers[l].weights * a;
    z.colwise() += layers[l].bias;
    if (l + 1 < layers.size()) activate(z, layers[l].activation);
    a.swap(z);
  }
  return a;
}

std::vector<DenseLayer> fitDenseLayers(const std::vector<int>& widths, const std::vector<Activation>& activations,
                                       const LabelledFrames& training, const LabelledFrames& validation,
                                       const FitOptions& options) {
  Random random{options.seed};
  std::vector<DenseLayer> layers(widths.size() - 1);
  std::vector<Moments> moments(layers.size());
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const int in = widths[l], out = widths[l + 1];
    // Uniform starting range by layer size: 117 inputs and 256 outputs give sqrt(6 / 373), about
    // 0.127 either side of zero.
    const float scale = std::sqrt(6.0f / static_cast<float>(in + out));
    layers[l].weights.resize(out, in);
    for (Eigen::Index j = 0; j < layers[l].weights.cols(); ++j) {
      for (Eigen::Index i = 0; i < layers[l].weights.rows(); ++i) layers[l].weights(i, j) = scale * random.between(-1.0f, 1.0f);
    }
    layers[l].bias = Eigen::VectorXf::Zero(out);
    // The activations are one fewer than the layers, so the output layer keeps its default,
    // Linear.
    if (l < activations.size()) layers[l].activation = activations[l];
    moments[l] = {Eigen::MatrixXf::Zero(out, in), Eigen::MatrixXf::Zero(out, in), Eigen::VectorXf::Zero(out),
                  Eigen::VectorXf::Zero(out)};
  }
  const int classes = widths.back();
  const std::vector<float> weights = classWeights(training.labels, classes);
  const auto n = static_cast<Eigen::Index>(training.labels.size());
  std::vector<Eigen::Index> order(static_cast<std::size_t>(n));
  for (Eigen::Index i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;

  constexpr float kBeta1 = 0.9f, kBeta2 = 0.999f, kEpsilon = 1e-8f;
  float beta1Power = 1.0f, beta2Power = 1.0f;
  float step = options.step;
  std::vector<DenseLayer> best = layers;
  double bestLoss = 1e30, bestAccuracy = 0.0, firstLoss = 0.0;
  std::vector<Eigen::MatrixXf> outputs(layers.size() + 1);
  Eigen::MatrixXf batch(widths.front(), options.batch);
  std::vector<int> batchLabels(static_cast<std::size_t>(options.batch));
  for (int epoch = 0; epoch < options.epochs; ++epoch) {
    // Fisher-Yates shuffle. The order is not reset between epochs, so each shuffle starts from the
    // previous one.
    for (Eigen::Index i = n - 1; i > 0; --i) {
      std::swap(order[static_cast<std::size_t>(i)], order[random.next() % static_cast<std::uint32_t>(i + 1)]);
    }
    // Only full batches are used: 1000 frames in batches of 128 give 7 updates, and the 104 frames
    // last in this epoch's order sit out until a later shuffle.
    for (Eigen::Index at = 0; at + options.batch <= n; at += options.batch) {
      for (int k = 0; k < options.batch; ++k) {
        const Eigen::Index frame = order[static_cast<std::size_t>(at + k)];
        batch.col(k) = training.inputs.col(frame);
        batchLabels[static_cast<std::size_t>(k)] = training.labels[static_cast<std::size_t>(frame)];
      }
      outputs[0] = batch;
      for (std::size_t l = 0; l < layers.size(); ++l) {
        outputs[l + 1].noalias() = layers[l].weights * outputs[l];
        outputs[l + 1].colwise() += layers[l].bias;
        if (l + 1 < layers.size()) activate(outputs[l + 1], layers[l].activation);
      }
      // For softmax with cross entropy the gradient at the logits is the probabilities minus 1 at
      // the label, here scaled by the label's class weight and averaged over the batch.
      Eigen::MatrixXf gradient = outputs.back();
      softmax(gradient);
      for (int k = 0; k < options.batch; ++k) {
        const int label = batchLabels[static_cast<std::size_t>(k)];
        gradient(label, k) -= 1.0f;
        gradient.col(k) *= weights[static_cast<std::size_t>(label)] / static_cast<float>(options.batch);
      }
      // The powers advance once per batch, not per layer, since all layers share the step count.
      // They offset the averages' start at zero: in the first update the correction makes each
      // parameter move by roughly the plain step.
      beta1Power *= kBeta1;
      beta2Power *= kBeta2;
      const float corrected = step * std::sqrt(1.0f - beta2Power) / (1.0f - beta1Power);
      // The test reads l before decrementing it, so the body runs from the last layer down to 0
      // without the unsigned index wrapping inside it.
      for (std::size_t l = layers.size(); l-- > 0;) {
        const Eigen::MatrixXf weightGradient = gradient * outputs[l].transpose();
        const Eigen::VectorXf biasGradient = gradient.rowwise().sum();
        // The gradient for the layer below must be formed before this layer's weights change, as
        // it belongs to the weights used in the forward pass.
        if (l > 0) {
          Eigen::MatrixXf below = layers[l].weights.transpose() * gradient;
          slope(below, outputs[l], layers[l - 1].activation);
          gradient.swap(below);
        }
        Moments& m = moments[l];
        m.mw = kBeta1 * m.mw + (1.0f - kBeta1) * weightGradient;
        m.vw = kBeta2 * m.vw + (1.0f - kBeta2) * weightGradient.cwiseAbs2();
        m.mb = kBeta1 * m.mb + (1.0f - kBeta1) * biasGradient;
        m.vb = kBeta2 * m.vb + (1.0f - kBeta2) * biasGradient.cwiseAbs2();
        layers[l].weights.array() -= corrected * m.mw.array() / (m.vw.array().sqrt() + kEpsilon);
        layers[l].bias.array() -= corrected * m.mb.array() / (m.vb.array().sqrt() + kEpsilon);
      }
    }
    step *= options.decay;
    double trainingAccuracy = 0.0, validationAccuracy = 0.0;
    const double validationLoss = loss(layers, validation, weights, validationAccuracy);
    std::printf("%s epoch %d: validation loss %.4f, accuracy %.1f%%", options.name, epoch + 1, validationLoss,
                100.0 * validationAccuracy);
    if (epoch + 1 == options.epochs) {
      loss(layers, training, weights, trainingAccuracy);
      std::printf(" (training %.1f%%)", 100.0 * trainingAccuracy);
    }
    std::printf("\n");
    if (epoch == 0) firstLoss = validationLoss;
    // A tie keeps the earlier epoch. Training continues from the current layers either way; best
    // is only a copy.
    if (validationLoss < bestLoss) {
      bestLoss = validationLoss;
      bestAccuracy = validationAccuracy;
      best = layers;
    }
  }
  if (options.report != nullptr) {
    *options.report = {firstLoss, bestLoss, 0.0, bestAccuracy};
    // The training accuracy printed above belongs to the last epoch's layers, so the kept ones are
    // measured again, overwriting the 0.0 set just before.
    loss(best, training, weights, options.report->trainingAccuracy);
  }
  return best;
}

}  // namespace lipsync_networks

#pragma once
// Fits a stack of dense layers to frame labels by minibatch gradient descent
// (Adam) on the class-weighted softmax cross entropy: fixed seed, fixed batch
// order, one thread, so that every machine computes the same bits. The epoch
// with the lowest loss on the validation frames is kept.

#include <Eigen/Core>
#include <cstdint>
#include <vector>

namespace lipsync_networks {

enum class Activation { Linear, Leaky, Sigmoid };

struct DenseLayer {
  Eigen::MatrixXf weights;  // outputs x inputs
  Eigen::VectorXf bias;
  Activation activation = Activation::Linear;
};

struct LabelledFrames {
  Eigen::MatrixXf inputs;   // features x frames
  std::vector<int> labels;  // one class per frame, all valid
};

// How a fit went: the validation loss after its first and its best epoch, and the
// kept layers' accuracy on the training and the validation frames.
struct FitReport {
  double firstLoss = 0.0;
  double bestLoss = 0.0;
  double trainingAccuracy = 0.0;
  double validationAccuracy = 0.0;
};

struct FitOptions {
  int epochs = 12;
  int batch = 128;
  float step = 2e-3f;
  float decay = 0.85f;  // of the step after each epoch
  std::uint32_t seed = 1;
  const char* name = "";
  FitReport* report = nullptr;  // filled in when given
};

// widths: inputs, then every layer's outputs (the last is the class count);
// activations: one per hidden layer (the output layer is a softmax).
std::vector<DenseLayer> fitDenseLayers(const std::vector<int>& widths, const std::vector<Activation>& activations,
                                       const LabelledFrames& training, const LabelledFrames& validation,
                                       const FitOptions& options);

// The logits of the layers for frames.
Eigen::MatrixXf denseLogits(const std::vector<DenseLayer>& layers, const Eigen::MatrixXf& inputs);

}  // namespace lipsync_networks

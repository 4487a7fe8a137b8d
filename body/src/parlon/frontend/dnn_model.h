#pragma once
// A small fully connected network read from MAT version 4 records.

#include <Eigen/Core>
#include <istream>
#include <memory>
#include <span>
#include <vector>

namespace lumora::parlon::frontend {

enum class Activation : int { Sigmoid = 0, Softmax = 1 };

class DnnModel {
 public:
  struct Layer {
    Eigen::MatrixXf weights;  // outputs x inputs
    Eigen::VectorXf bias;
    int activation = 0;
  };

  // Replaces the layers by the weight/bias record pairs of the stream. Throws
  // std::runtime_error on records of another kind; the layers read before stay.
  void readMatlab(std::istream& stream, int hiddenActivation, int outputActivation);

  // Writes -ln p for each output probability p.
  void evaluate(const float* input, float* output) const;

  std::size_t inputSize() const { return layers_.empty() ? 0 : static_cast<std::size_t>(layers_.front().weights.cols()); }
  std::size_t outputSize() const { return layers_.empty() ? 0 : static_cast<std::size_t>(layers_.back().weights.rows()); }
  const std::vector<Layer>& layers() const { return layers_; }
  std::vector<Layer>& layers() { return layers_; }

 private:
  std::vector<Layer> layers_;
  mutable Eigen::VectorXf work_[2];
};

// The classic chain's built-in network: sigmoid hidden layers, softmax output.
std::shared_ptr<DnnModel> loadBuiltinDnnModel();
// The built-in network's MAT stream, embedded in the library.
std::span<const std::byte> builtinDnnModelBytes();

// Writes one MAT version 4 single-precision record (column-major data).
void writeMatlabRecord(std::ostream& stream, const char* name, int rows, int cols, const float* data);

}  // namespace lumora::parlon::frontend

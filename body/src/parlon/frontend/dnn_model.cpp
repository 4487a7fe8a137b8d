/*
 * Loads a dense network from a stream of matrix records and evaluates it into one cost per output
 * class. The stream alternates a weight matrix and a bias row for each layer, in the order in
 * which evaluate applies them. The writer at the end produces the same record layout that the
 * reader accepts.
 */
#include "parlon/frontend/dnn_model.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace lumora::parlon::frontend {

namespace {

// Little-endian, 32-bit float, full numeric matrix.
constexpr std::int32_t kFloatMatrix = 10;
// Far above any network of this system; bounds what a corrupt header can allocate.
constexpr std::int64_t kMaxRecordValues = std::int64_t{1} << 26;

struct Record {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<float> data;
};

bool readRecord(std::istream& stream, Record& record, bool wantVector) {
  std::int32_t header[5];
  if (!stream.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  const std::int32_t type = header[0];
  record.rows = header[1];
  record.cols = header[2];
  const std::int32_t nameLength = header[4];
  if (type != kFloatMatrix || record.rows < 0 || record.cols < 0 || nameLength < 0) return false;
  if (wantVector && record.rows != 1) return false;
  // Multiplied in 64 bits, because 100000 x 100000 would overflow 32 bits before the limit is
  // tested.
  const std::int64_t values = std::int64_t{record.rows} * record.cols;
  if (values > kMaxRecordValues) return false;
  if (!stream.ignore(nameLength)) return false;
  record.data.resize(static_cast<std::size_t>(values));
  return values == 0 || stream.read(reinterpret_cast<char*>(record.data.data()),
                                    static_cast<std::streamsize>(values * sizeof(float)));
}

}  // namespace

void DnnModel::readMatlab(std::istream& stream, int hiddenActivation, int outputActivation) {
  layers_.clear();
  Record weights;
  Record bias;
  // Peeking tells a stream that ends between layers, which is the normal end, from one that ends
  // inside a record.
  while (stream.good() && stream.peek() != std::char_traits<char>::eof()) {
    // A stream that ends inside a record fails like a record of the wrong kind.
    if (!readRecord(stream, weights, false)) throw std::runtime_error("Cannot read matrix from Matlab file");
    // Layers must chain: each takes the previous layer's outputs.
    if (!layers_.empty() && weights.cols != layers_.back().weights.rows()) {
      throw std::runtime_error("Cannot read matrix from Matlab file");
    }
    if (!readRecord(stream, bias, true) || bias.cols != weights.rows) {
      throw std::runtime_error("Cannot read vector from Matlab file");
    }
    Layer layer;
    // Eigen's default order is column by column, as in the records: in a 2 x 3 matrix the first
    // two floats are column 0.
    layer.weights = Eigen::Map<const Eigen::MatrixXf>(weights.data.data(), weights.rows, weights.cols);
    // The bias is stored as one row with a value per output of the layer, and becomes a column
    // vector here.
    layer.bias = Eigen::Map<const Eigen::VectorXf>(bias.data.data(), bias.cols);
    layer.activation = hiddenActivation;
    layers_.push_back(std::move(layer));
  }
  // The last layer is known only at the end, so all start with the hidden activation and this one
  // is changed afterwards.
  if (!layers_.empty()) layers_.back().activation = outputActivation;
}

void DnnModel::evaluate(const float* input, float* output) const {
  // Without layers the output buffer is left untouched.
  if (layers_.empty()) return;
  Eigen::Map<const Eigen::VectorXf> x0(input, layers_.front().weights.cols());
  const Eigen::VectorXf* x = nullptr;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const Layer& layer = layers_[l];
    // Layers alternate between two buffers, so a layer never writes the vector it reads; noalias()
    // depends on that. The buffers belong to the model, so calls on the same model must not
    // overlap.
    Eigen::VectorXf& y = work_[l % 2];
    if (x == nullptr) {
      y.noalias() = layer.weights * x0;
    } else {
      y.noalias() = layer.weights * *x;
    }
    y += layer.bias;
    switch (layer.activation) {
      case static_cast<int>(Activation::Sigmoid):
        y = (1.0f + (-y.array()).exp()).inverse().matrix();
        break;
      case static_cast<int>(Activation::Softmax): {
        // Shifted by the maximum so that large logits cannot overflow.
        if (y.size() == 0) break;
        // Logits 1000 and 998 become exp(0) = 1 and exp(-2) = 0.135, then 0.881 and 0.119 after
        // the division.
        y.array() = (y.array() - y.maxCoeff()).exp();
        y /= y.sum();
        break;
      }
      default:
        throw std::logic_error("No such activation function: " + std::to_string(layer.activation));
    }
    x = &y;
  }
  // Negative logarithms turn probabilities into costs: 0.881 gives about 0.127, and a probability
  // of 0 gives infinity.
  for (Eigen::Index i = 0; i < x->size(); ++i) output[i] = -std::log((*x)[i]);
}

void writeMatlabRecord(std::ostream& stream, const char* name, int rows, int cols, const float* data) {
  // The terminating zero counts as part of the name, so "w1" has length 3.
  const auto nameLength = static_cast<std::int32_t>(std::strlen(name) + 1);
  const std::int32_t header[5] = {kFloatMatrix, rows, cols, 0, nameLength};
  stream.write(reinterpret_cast<const char*>(header), sizeof header);
  stream.write(name, nameLength);
  // The data must be laid out column by column, and a bias needs rows = 1 for readMatlab to accept
  // it.
  stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(sizeof(float)) * rows * cols);
}

}  // namespace lumora::parlon::frontend

#pragma once
// Builds init and predict network definitions from the operators the lip-sync
// networks use.

#include <Eigen/Core>
#include <cstdint>
#include <string>
#include <vector>

#include "lipsync/netdef/net.pb.h"

namespace lipsync_networks {

// Weights of one convolution over a time window: outputs x inputs x frames.
struct ConvWeights {
  int outputs = 0;
  int inputs = 0;
  int frames = 1;
  std::vector<float> weights;  // [output][input][frame]
  std::vector<float> bias;

  ConvWeights(int outputs, int inputs, int frames);
  float& at(int output, int input, int frame) {
    return weights[(static_cast<std::size_t>(output) * inputs + input) * frames + frame];
  }
};

class NetBuilder {
 public:
  explicit NetBuilder(const std::string& name);

  void constantFill(const std::string& blob, const std::vector<std::int64_t>& shape, float value);
  void givenTensor(const std::string& blob, const std::vector<std::int64_t>& shape, const std::vector<float>& values);
  // Time steps [start, end) of an NCHW blob; end -1 is the last step.
  void sliceTime(const std::string& in, const std::string& out, std::int64_t start, std::int64_t end);
  void concat(const std::vector<std::string>& in, const std::string& out, int axis);
  // A convolution whose parameters go to the init network under out's name.
  void conv(const std::string& in, const std::string& out, const ConvWeights& w);
  void leakyRelu(const std::string& in, const std::string& out, float alpha);
  void sum(const std::vector<std::string>& in, const std::string& out);

  kyx::netdef::NetDef& init() { return init_; }
  kyx::netdef::NetDef& predict() { return predict_; }

 private:
  kyx::netdef::OperatorDef* op(kyx::netdef::NetDef& net, const char* type, const std::vector<std::string>& in,
                               const std::vector<std::string>& out);
  kyx::netdef::NetDef init_;
  kyx::netdef::NetDef predict_;
};

}  // namespace lipsync_networks

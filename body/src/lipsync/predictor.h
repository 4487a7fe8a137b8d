#pragma once
// Network predictors and the factory that reads their definitions from memory
// or from files.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kyx::netdef {
class NetDef;
}
namespace LipSync::netdef {
class Interpreter;
}

namespace LipSync {

// A built-in network pair in memory.
struct NetDefBuffers {
  const void* initData = nullptr;
  std::size_t initSize = 0;
  const void* predictData = nullptr;
  std::size_t predictSize = 0;
};

class BasePredictor {
 public:
  virtual ~BasePredictor() = default;
  virtual void setInputShape(int featureDim, int frames) = 0;
  // Runs on featureDim x frames floats; an empty result when the run failed.
  virtual std::vector<float> run(const float* input, int outputDim) = 0;
  virtual float getNetArgument(const std::string& name, float fallback) = 0;
};

class Caffe2Predictor final : public BasePredictor {
 public:
  // Runs the init network; throws when it fails.
  Caffe2Predictor(const kyx::netdef::NetDef& init, const kyx::netdef::NetDef& predict);
  ~Caffe2Predictor() override;

  void setInputShape(int featureDim, int frames) override;
  std::vector<float> run(const float* input, int outputDim) override;
  float getNetArgument(const std::string& name, float fallback) override;

  const netdef::Interpreter& interpreter() const { return *interpreter_; }

 private:
  std::unique_ptr<netdef::Interpreter> interpreter_;
  std::vector<std::int64_t> inputShape_;
};

class PredictorFactory {
 public:
  virtual ~PredictorFactory() = default;
  virtual std::unique_ptr<BasePredictor> createFromBuffers(const NetDefBuffers& buffers) = 0;
  virtual std::unique_ptr<BasePredictor> createFromCombinedFile(const std::string& path) = 0;
  virtual std::unique_ptr<BasePredictor> createFromFiles(const std::string& initPath, const std::string& predictPath) = 0;
};

class Caffe2PredictorFactory final : public PredictorFactory {
 public:
  std::unique_ptr<BasePredictor> createFromBuffers(const NetDefBuffers& buffers) override;
  std::unique_ptr<BasePredictor> createFromCombinedFile(const std::string& path) override;
  std::unique_ptr<BasePredictor> createFromFiles(const std::string& initPath, const std::string& predictPath) override;
};

}  // namespace LipSync

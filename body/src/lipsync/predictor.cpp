/*
 * Wraps an interpreter for a pair of networks behind the predictor interface and builds it from
 * serialized definitions. The factory parses the init and predict networks and hands both to the
 * constructor. After that the caller sets the input shape and calls run, which binds the input
 * anew each time. Loading failures reach the caller as exceptions, while a standard exception
 * during a run is logged and becomes an empty result.
 */
#include "lipsync/predictor.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "lipsync/netdef/interpreter.h"
#include "lipsync/netdef/net.pb.h"

namespace LipSync {

Caffe2Predictor::Caffe2Predictor(const kyx::netdef::NetDef& init, const kyx::netdef::NetDef& predict)
    : interpreter_(std::make_unique<netdef::Interpreter>(init, predict)), inputShape_{1, 1, 1, 1} {}

// Defined here because the header only declares Interpreter, and unique_ptr needs the complete
// type to delete it.
Caffe2Predictor::~Caffe2Predictor() = default;

// One sample with the features as channels and time along the third axis; input passed to run must
// hold featureDim * frames floats.
void Caffe2Predictor::setInputShape(int featureDim, int frames) { inputShape_ = {1, featureDim, frames, 1}; }

std::vector<float> Caffe2Predictor::run(const float* input, int outputDim) {
  try {
    interpreter_->bindInput(input, inputShape_);
    interpreter_->run();
    const netdef::Tensor& out = interpreter_->output();
    // A longer output is cut to its first outputDim values; a shorter one, such as 44 values when
    // 47 are asked for, ends in the empty result below.
    if (outputDim < 0 || out.size() < outputDim) throw std::runtime_error("the network's output is too short");
    return std::vector<float>(out.data(), out.data() + outputDim);
  } catch (const std::exception& e) {
    std::cerr << "Error while predicting with the Caffe-2 model. Please check the configuration\n" << e.what() << '\n';
    return {};
  }
}

float Caffe2Predictor::getNetArgument(const std::string& name, float fallback) {
  for (const auto& arg : interpreter_->predictNet().arg()) {
    // The first argument with the name wins, and its float field is what is returned.
    if (arg.name() == name) return arg.f();
  }
  return fallback;
}

namespace {

template <typename Message>
Message readMessageFile(const std::string& path) {
  try {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("Cannot open " + path);
    Message message;
    if (!message.ParseFromIstream(&file)) throw std::runtime_error("Cannot parse " + path);
    return message;
  } catch (const std::exception& e) {
    // Logged here and rethrown unchanged, so the caller still has to handle the failure.
    std::cerr << "Error loading Caffe-2 model\n" << e.what() << '\n';
    throw;
  }
}

}  // namespace

std::unique_ptr<BasePredictor> Caffe2PredictorFactory::createFromBuffers(const NetDefBuffers& buffers) {
  kyx::netdef::NetDef init;
  kyx::netdef::NetDef predict;
  if (!init.ParseFromArray(buffers.initData, static_cast<int>(buffers.initSize))) {
    throw std::runtime_error("Can't parse initNet!");
  }
  if (!predict.ParseFromArray(buffers.predictData, static_cast<int>(buffers.predictSize))) {
    throw std::runtime_error("Can't parse predictNet!");
  }
  return std::make_unique<Caffe2Predictor>(init, predict);
}

std::unique_ptr<BasePredictor> Caffe2PredictorFactory::createFromCombinedFile(const std::string& path) {
  const auto plan = readMessageFile<kyx::netdef::PlanDef>(path);
  // The order inside the plan matters: network 0 initialises and network 1 predicts.
  if (plan.network_size() != 2) throw std::runtime_error("Malformed combined network in " + path);
  return std::make_unique<Caffe2Predictor>(plan.network(0), plan.network(1));
}

std::unique_ptr<BasePredictor> Caffe2PredictorFactory::createFromFiles(const std::string& initPath,
                                                                      const std::string& predictPath) {
  // The language leaves open which file is read first, so with two bad files either may be the one
  // reported.
  return std::make_unique<Caffe2Predictor>(readMessageFile<kyx::netdef::NetDef>(initPath),
                                           readMessageFile<kyx::netdef::NetDef>(predictPath));
}

}  // namespace LipSync

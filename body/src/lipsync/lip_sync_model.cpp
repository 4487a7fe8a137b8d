/*
 * Hands each audio buffer to all the contexts held and returns once they have finished, so outputs
 * can be read straight after a feed. Contexts are kept by type, and each gets the shared predictor
 * factory before its network is loaded and initialised. A lone context runs directly on the
 * caller's thread; with more, the jobs go through the worker's queue and the caller helps to empty
 * it.
 */
#include "lipsync/lip_sync_model.h"

#include <algorithm>
#include <future>
#include <stdexcept>
#include <vector>

#include "lipsync/builtin_networks.h"
#include "lipsync/viseme_context_tcn.h"

namespace LipSync {

std::unique_ptr<BaseContextTCN> createContextTCN(ModelType type, int sampleRate) {
  switch (type) {
    case ModelType::Viseme: return std::make_unique<VisemeContextTCN>(sampleRate, false);
    case ModelType::Laughter: return std::make_unique<LaughterContextTCN>(sampleRate, false);
  }
  throw std::runtime_error("Unknown model type!");
}

LipSyncModel::LipSyncModel(int sampleRate) : worker_("LipSyncModelThr"), sampleRate_(sampleRate) {}

// Members go in reverse order: the factory reference, then the worker (stopped
// and joined), then the contexts its jobs used.
LipSyncModel::~LipSyncModel() = default;

// The factory must already be set, as it is handed to the context before any network loads. Adding
// a type again replaces the earlier context; the map owns it and the reference is only borrowed.
BaseContextTCN& LipSyncModel::addContext(ModelType type) {
  auto context = createContextTCN(type, sampleRate_);
  context->setPredictorFactory(factory_);
  auto& slot = contexts_[type];
  slot = std::move(context);
  return *slot;
}

void LipSyncModel::addContextFromBuffers(ModelType type, const NetDefBuffers& buffers) {
  BaseContextTCN& context = addContext(type);
  context.initFromBuffers(buffers);
  context.initialize();
}

void LipSyncModel::addContextFromPath(ModelType type, const std::string& path) {
  BaseContextTCN& context = addContext(type);
  context.initFromPath(path);
  context.initialize();
}

template <typename Feed>
int LipSyncModel::feed(const Feed& feedOne) {
  // With a single context the worker gets no job, so its thread is never started.
  if (contexts_.size() == 1) {
    feedOne(*contexts_.begin()->second);
    return 0;
  }
  std::vector<std::future<void>> futures;
  for (auto& [type, context] : contexts_) {
    BaseContextTCN* c = context.get();
    futures.push_back(worker_.submit([c, &feedOne] { feedOne(*c); }));
  }
  // Returns when the queue is empty, which may be while the worker is still running a job, so the
  // futures must be waited on as well.
  worker_.help();
  // Every job finishes before a failure is passed on: the jobs use the caller's block.
  std::exception_ptr failure;
  // If several jobs fail, the first in map order is passed on, with Viseme ahead of Laughter.
  for (auto& f : futures) {
    try {
      f.get();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
  return 0;
}

int LipSyncModel::feedFloat(const float* samples, std::uint64_t count) {
  return feed([samples, count](BaseContextTCN& c) { c.feedFloat(samples, count); });
}

int LipSyncModel::feedInt16(const std::int16_t* samples, std::uint64_t count) {
  return feed([samples, count](BaseContextTCN& c) { c.feedInt16(samples, count); });
}

BaseContextTCN* LipSyncModel::context(ModelType type) const {
  const auto it = contexts_.find(type);
  return it == contexts_.end() ? nullptr : it->second.get();
}

// A missing viseme context counts as empty output, so any length other than 0 throws.
void LipSyncModel::getVisemes(float* weights, std::uint32_t length) {
  BaseContextTCN* viseme = context(ModelType::Viseme);
  const std::vector<float> output = viseme != nullptr ? viseme->getOutput() : std::vector<float>{};
  if (output.size() != length) throw std::runtime_error("Viseme length mismatch!");
  std::copy(output.begin(), output.end(), weights);
}

// The first output value is the score and the rest are categories, padded with zeros. Three
// outputs and a length of 4 give the score, two categories and two zeros.
void LipSyncModel::getLaughter(float* score, float* categories, std::uint32_t length) {
  BaseContextTCN* laughter = context(ModelType::Laughter);
  const std::vector<float> output = laughter != nullptr ? laughter->getOutput() : std::vector<float>{};
  // Empty output is handled apart because size() - 1 would wrap round to a huge number.
  const std::size_t copied = output.empty() ? 0 : std::min<std::size_t>(length, output.size() - 1);
  *score = output.empty() ? 0.0f : output[0];
  for (std::size_t i = 0; i < length; ++i) categories[i] = i < copied ? output[i + 1] : 0.0f;
}

void LipSyncModel::setSmoothing(float value) {
  if (BaseContextTCN* viseme = context(ModelType::Viseme)) viseme->setSmoothing(value);
}

double LipSyncModel::getLatency(ModelType type) const {
  const BaseContextTCN* c = context(type);
  return c != nullptr ? c->latency() : 0.0;
}

std::unique_ptr<LipSyncModel> createLipSyncModel(int sampleRate, bool laughterEnabled, const char* modelPath) {
  auto model = std::make_unique<LipSyncModel>(sampleRate);
  // Must come before the contexts are added, since addContext passes the factory on.
  model->factory_ = std::make_shared<Caffe2PredictorFactory>();
  if (modelPath != nullptr) {
    // The path replaces only the viseme network. If loading throws, the half-built model is
    // destroyed on the way out.
    model->addContextFromPath(ModelType::Viseme, modelPath);
  } else {
    model->addContextFromBuffers(ModelType::Viseme, builtinVisemeNetwork());
  }
  if (laughterEnabled) model->addContextFromBuffers(ModelType::Laughter, builtinLaughterNetwork());
  return model;
}

}  // namespace LipSync

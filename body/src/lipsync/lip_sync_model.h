#pragma once
// The network lip-sync provider: a viseme network context and, with laughter, a
// laughter context, fed together on the caller's thread and one worker.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "lipsync/base_context_tcn.h"
#include "lipsync/model_worker.h"
#include "lipsync/predictor.h"

namespace LipSync {

enum class ModelType : std::int32_t { Viseme = 0, Laughter = 1 };

class LipSyncModel {
 public:
  explicit LipSyncModel(int sampleRate);
  ~LipSyncModel();

  void addContextFromBuffers(ModelType type, const NetDefBuffers& buffers);
  void addContextFromPath(ModelType type, const std::string& path);

  int feedFloat(const float* samples, std::uint64_t count);
  int feedInt16(const std::int16_t* samples, std::uint64_t count);
  // Throws "Viseme length mismatch!" unless the viseme output has exactly length values.
  void getVisemes(float* weights, std::uint32_t length);
  void getLaughter(float* score, float* categories, std::uint32_t length);
  void setSmoothing(float value);
  double getLatency(ModelType type) const;

  const ModelWorker& worker() const { return worker_; }
  BaseContextTCN* context(ModelType type) const;

 private:
  BaseContextTCN& addContext(ModelType type);
  template <typename Feed>
  int feed(const Feed& feedOne);

  std::map<ModelType, std::unique_ptr<BaseContextTCN>> contexts_;
  ModelWorker worker_;
  std::shared_ptr<PredictorFactory> factory_;
  int sampleRate_;

  friend std::unique_ptr<LipSyncModel> createLipSyncModel(int, bool, const char*);
};

std::unique_ptr<BaseContextTCN> createContextTCN(ModelType type, int sampleRate);
// The viseme context from modelPath (or the built-in pair without one) and, with
// laughter, the built-in laughter pair. Failures propagate.
std::unique_ptr<LipSyncModel> createLipSyncModel(int sampleRate, bool laughterEnabled, const char* modelPath);

}  // namespace LipSync

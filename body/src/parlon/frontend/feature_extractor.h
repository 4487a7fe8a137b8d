#pragma once
// The configurable front end of the network lip-sync provider: audio goes in,
// feature frames come out, one per network step.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "parlon/frontend/collector.h"
#include "parlon/frontend/context_handler.h"
#include "parlon/frontend/dnn_model.h"
#include "parlon/frontend/mean_sub_handler.h"
#include "parlon/frontend/pipeline.h"
#include "parlon/frontend/sample_ring.h"
#include "parlon/frontend/vad_handler.h"

namespace lumora::parlon::frontend {

enum FeatureType : int {
  UNDEFINED = 0,
  LPOWER = 1,
  HULL = 2,
  LMEL = 3,
  MHULL = 4,
  MFCC = 5,
  PCEPS = 6,
  RCEPS = 7,
  PERIODICITY = 8,
  F0 = 9,
  IMPULSE = 10,
};
enum Padding : int { NONE = 0, ROUND = 1, ALL = 2 };
enum MeanUpdatePolicy : int { NEVER = 0, ALWAYS = 1, VAD = 2 };

// Case-insensitive; any other text gives 0.
FeatureType parseFeatureType(std::string_view text);
Padding parsePadding(std::string_view text);
MeanUpdatePolicy parseMeanUpdatePolicy(std::string_view text);

struct FeatureConfig {
  int type = UNDEFINED;
  int coefficients = 16;
  double sampleRate = 16000.0;
  double windowSeconds = 0.016;
  double shiftSeconds = 0.01;
  double vadHalfLifeSeconds = 5.0;
  double gateSensitivity = 1.0;
  double gateReleaseSeconds = 0.25;
  int padding = NONE;
  double minFrequency = 0.0;
  double maxFrequency = 8000.0;
  std::vector<float> mean;
  std::vector<float> meanSquare;
  std::uint64_t initialCount = 0;  // 0: the warm-up length
  double meanHalfLifeSeconds = 5.0;
  int meanPolicy = NEVER;
};

struct ContextConfig {
  std::uint64_t right = 0;
  std::uint64_t left = 0;
  std::uint64_t deltaSpread = 0;
  bool enabled = true;
};

struct DnnConfig {
  std::shared_ptr<DnnModel> model;
  double changeThreshold = 0.0;
  double releaseSeconds = 0.0;
};

class FeatureExtractor {
 public:
  // Assembles, resets and primes the chain; throws on invalid settings.
  void build(const FeatureConfig& features, const ContextConfig& context, const DnnConfig& dnn);

  void pushSamples(const float* samples, std::uint64_t count);
  // Writes up to maxFrames frames of coefficients() floats; returns how many.
  std::uint64_t pull(float* destination, std::uint64_t maxFrames);

  std::uint64_t coefficients() const { return coefficients_; }
  std::uint64_t leadIn() const { return leadIn_; }
  std::uint64_t firstPosition() const { return firstPosition_; }
  std::uint64_t samplesPushed() const { return samplesPushed_; }
  // Finished frames not yet pulled, with their positions.
  const Collector& collector() const { return *collector_; }
  void setFlushPending(bool pending) { flushPending_ = pending; }

 private:
  std::uint64_t window_ = 0;
  std::uint64_t shift_ = 0;
  std::uint64_t leadIn_ = 0;
  std::uint64_t coefficients_ = 1;
  std::uint64_t firstPosition_ = 0;
  std::uint64_t samplesPushed_ = 0;
  bool flushPending_ = false;
  Pipeline pipeline_;
  SampleRing input_;
  std::shared_ptr<Collector> collector_;
  std::shared_ptr<VadHandler> vad_;
  std::shared_ptr<MeanSubHandler> meanSub_;
  std::shared_ptr<ContextHandler> context_;
};

}  // namespace lumora::parlon::frontend

#pragma once
// The classic lip-sync provider: a fixed front-end chain from mono samples to the
// weights of the 15 visemes.

#include <cstdint>
#include <map>
#include <memory>

#include "parlon/frontend/pipeline.h"
#include "parlon/visemes/viseme_decoder.h"

namespace lumora::parlon::visemes {

class VisemePipeline {
 public:
  VisemePipeline(double halfLifeSeconds, std::shared_ptr<VisemeDecoder> decoder, frontend::Pipeline pipeline);

  void pushAudio(const float* samples, std::uint64_t count);
  const std::map<int, double>& activeVisemes() const { return decoder_->active(); }
  double delaySeconds() const { return (halfLifeSeconds_ * 1000.0 + 50.0) / 1000.0; }

 private:
  double halfLifeSeconds_;
  std::shared_ptr<VisemeDecoder> decoder_;
  frontend::Pipeline pipeline_;
  std::uint64_t samplesPushed_ = 0;
};

// Builds the classic chain around the built-in network.
std::unique_ptr<VisemePipeline> createVisemePipeline(double sampleRate, double halfLifeSeconds);

}  // namespace lumora::parlon::visemes

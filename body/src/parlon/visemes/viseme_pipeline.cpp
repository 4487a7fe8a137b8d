#include "parlon/visemes/viseme_pipeline.h"

#include "parlon/visemes/classic_chain.h"

namespace lumora::parlon::visemes {

VisemePipeline::VisemePipeline(double halfLifeSeconds, std::shared_ptr<VisemeDecoder> decoder,
                               frontend::Pipeline pipeline)
    : halfLifeSeconds_(halfLifeSeconds), decoder_(std::move(decoder)), pipeline_(std::move(pipeline)) {}

void VisemePipeline::pushAudio(const float* samples, std::uint64_t count) {
  pipeline_.process(samplesPushed_, frontend::SampleBlock{samples, count});
  samplesPushed_ += count;
}

std::unique_ptr<VisemePipeline> createVisemePipeline(double sampleRate, double halfLifeSeconds) {
  auto decoder = std::make_shared<VisemeDecoder>(sampleRate, halfLifeSeconds);
  auto dnn = std::make_shared<frontend::DnnHandler>(frontend::loadBuiltinDnnModel(), 25, 0.0);
  // The network is also the voice source of the framing and mean elements; the
  // aliasing pointer shares the element's ownership.
  std::shared_ptr<frontend::VoiceActivity> voice(dnn, static_cast<frontend::VoiceActivity*>(dnn.get()));
  frontend::Pipeline pipeline;
  addClassicFeatureChain(pipeline, sampleRate, voice, kClassicInitialMean, kClassicInitialMeanSquare);
  pipeline.add(std::shared_ptr<frontend::ContextBase>(dnn));
  pipeline.add(std::shared_ptr<frontend::ContextBase>(decoder));
  pipeline.finalize();
  return std::make_unique<VisemePipeline>(halfLifeSeconds, std::move(decoder), std::move(pipeline));
}

}  // namespace lumora::parlon::visemes

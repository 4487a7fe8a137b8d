#include "parlon/visemes/classic_chain.h"

#include "parlon/frontend/context_handler.h"
#include "parlon/frontend/frame_handler.h"
#include "parlon/frontend/mean_sub_handler.h"
#include "parlon/frontend/spectrum_handler.h"

namespace lumora::parlon::visemes {

const std::array<float, kClassicCoefficients> kClassicInitialMean = {
    87.6578f, 6.9344f, 1.299f, 1.039f, -0.8709f, -0.8962f, -0.7112f, -0.9371f, -0.1283f, -0.3876f, -0.4481f,
    -0.2732f, -0.3471f};
const std::array<float, kClassicCoefficients> kClassicInitialMeanSquare = {
    8780.588f, 139.036f, 19.9005f, 14.4955f, 13.1547f, 7.8441f, 6.831f, 5.626f, 3.3727f, 3.0828f, 2.2959f,
    2.3473f, 1.6931f};

void addClassicFeatureChain(frontend::Pipeline& pipeline, double sampleRate,
                            const std::shared_ptr<frontend::VoiceActivity>& voice,
                            const std::array<float, kClassicCoefficients>& mean,
                            const std::array<float, kClassicCoefficients>& meanSquare) {
  using namespace frontend;
  pipeline.add(FrameHandler(sampleRate, kClassicWindowSeconds, kClassicShiftSeconds, kClassicHangoverSeconds, 0.0,
                            voice));
  pipeline.add(SpectrumHandler(sampleRate, kClassicWindowSeconds, kClassicCoefficients, SpectrumOutput::Mfcc, 0.0,
                               kClassicHighHz));
  pipeline.add(MeanSubHandler(voice, kClassicShiftSeconds, std::vector<float>(mean.begin(), mean.end()),
                              std::vector<float>(meanSquare.begin(), meanSquare.end()), kClassicMeanHalfLifeSeconds,
                              false));
  pipeline.add(ContextHandler(kClassicContext, kClassicContext,
                              static_cast<std::uint64_t>(kClassicShiftSeconds * sampleRate), false));
}

}  // namespace lumora::parlon::visemes

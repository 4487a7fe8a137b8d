/*
 * Fits a viseme classifier on stacked speech features and writes its weights as Matlab records.
 * Audio runs through the feature chain in collectFeatures, becomes a labelled matrix in frames, is
 * standardised and fitted, and toNetwork then places the small fitted layers inside the larger
 * fixed shape. This happens twice: the first network serves only as the voice decision behind the
 * features of the second, which is the one written.
 */
#include "classic_network.h"

#include <cstdio>

#include "dense_fit.h"
#include "network_manifest.h"
#include "parlon/frontend/collector.h"
#include "parlon/frontend/dnn_handler.h"
#include "parlon/visemes/classic_chain.h"
#include "parlon/visemes/viseme_decoder.h"
#include "viseme_labels.h"

namespace lipsync_networks {

namespace {

using namespace lumora::parlon;

// The coefficients of one frame times the frames in the window: the context on either side plus
// the frame itself.
constexpr int kInputs = visemes::kClassicCoefficients * (2 * visemes::kClassicContext + 1);
constexpr int kHidden = 256;
// Widths of the fitted sigmoid layers inside the network's 256 units; the other
// units are constant and unread.
const std::vector<int> kFittedWidths = {kInputs, 192, 128, 64, kVisemeClasses};
// Cost-side logit of the classes that stand for no viseme.
constexpr float kUnusedLogit = -40.0f;

// The network class that stands for a viseme: silence is class 1 (class 0 is
// never decoded), every other viseme its first class.
int classOfViseme(int viseme) {
  // Silence needs its own case because the search below takes the first match. Every viseme under
  // kVisemeClasses needs an entry in the table, as toNetwork uses the answer as a row index.
  if (viseme == 0) return 1;
  for (int c = 1; c < visemes::kClassCount; ++c) {
    if (visemes::kClassToViseme[c] == viseme) return c;
  }
  return -1;
}

// Stacked frames of the chain up to the network's input, with the voice source
// the mean statistics follow (every frame voiced, or a network's decision).
void collectFeatures(const lipsync_speech::LabelledAudio& audio, const std::shared_ptr<frontend::DnnModel>& model,
                     std::vector<float>& values, std::vector<int>& labels) {
  frontend::Pipeline pipeline;
  auto tap = std::make_shared<frontend::Collector>();
  std::shared_ptr<frontend::DnnHandler> dnn;
  std::shared_ptr<frontend::VoiceActivity> voice = std::make_shared<frontend::TrivialVoiceActivity>(true);
  if (model) {
    dnn = std::make_shared<frontend::DnnHandler>(model, 25, 0.0);
    // The aliasing constructor shares ownership with dnn but points at its VoiceActivity base, so
    // the handler lives as long as either pointer does.
    voice = std::shared_ptr<frontend::VoiceActivity>(dnn, static_cast<frontend::VoiceActivity*>(dnn.get()));
  }
  visemes::addClassicFeatureChain(pipeline, audio.sampleRate, voice, visemes::kClassicInitialMean,
                                  visemes::kClassicInitialMeanSquare);
  pipeline.add(tap);
  // The handler closes a loop: it stands at the end of the pipeline, yet it is also the voice
  // source given to the feature chain at the front. The tap is added before it and so collects the
  // network's inputs, not its outputs.
  if (dnn) pipeline.add(std::shared_ptr<frontend::ContextBase>(dnn));
  pipeline.finalize();
  constexpr std::size_t kBlock = 512;
  // Feeds the audio in blocks with their absolute start, the last one shorter: 1200 samples go in
  // as 512, 512 and 176.
  for (std::size_t at = 0; at < audio.samples.size(); at += kBlock) {
    const std::size_t n = std::min(kBlock, audio.samples.size() - at);
    pipeline.process(at, {audio.samples.data() + at, n});
    for (const auto& frame : *tap) {
      const int label = visemeLabel(audio, frame.position);
      // A negative label drops the frame before anything is stored, so values always holds exactly
      // kInputs floats per label. The matrix made in frames depends on that.
      if (label < 0) continue;
      values.insert(values.end(), frame.values.begin(), frame.values.begin() + kInputs);
      labels.push_back(label);
    }
    // Without clearing, the next block would collect these frames again.
    tap->clear();
  }
}

LabelledFrames frames(const std::vector<lipsync_speech::LabelledAudio>& streams,
                      const std::shared_ptr<frontend::DnnModel>& voiceModel) {
  std::vector<float> values;
  LabelledFrames out;
  for (const auto& audio : streams) collectFeatures(audio, voiceModel, values, out.labels);
  // Eigen stores by columns, so each run of kInputs floats becomes one frame's column. The
  // assignment copies the data out of the local vector.
  out.inputs = Eigen::Map<const Eigen::MatrixXf>(values.data(), kInputs, static_cast<Eigen::Index>(out.labels.size()));
  return out;
}

// Standardises both sets by the training frames' statistics; answers them.
void standardise(LabelledFrames& training, LabelledFrames& validation, Eigen::VectorXf& mean, Eigen::VectorXf& scale) {
  const auto n = static_cast<float>(training.inputs.cols());
  mean = training.inputs.rowwise().sum() / n;
  training.inputs.colwise() -= mean;
  validation.inputs.colwise() -= mean;
  // Holds the inverse deviation, not the deviation. The mean must already be subtracted for the
  // squares to give the variance, and the floor keeps a constant input from dividing by zero.
  scale = ((training.inputs.cwiseAbs2().rowwise().sum() / n).cwiseSqrt().array().max(1e-6f)).inverse().matrix();
  training.inputs = scale.asDiagonal() * training.inputs;
  validation.inputs = scale.asDiagonal() * validation.inputs;
}

// Lays the fitted layers into the network's 117-256-256-256-47 shape, the input
// standardisation folded into the first.
std::shared_ptr<frontend::DnnModel> toNetwork(const std::vector<DenseLayer>& fitted, const Eigen::VectorXf& mean,
                                              const Eigen::VectorXf& scale) {
  auto model = std::make_shared<frontend::DnnModel>();
  auto& layers = model->layers();
  layers.resize(4);
  for (std::size_t l = 0; l < 3; ++l) {
    const Eigen::Index in = l == 0 ? kInputs : kHidden;
    // Units beyond the fitted widths keep zero weights and bias, so their sigmoid stays at 0.5;
    // the next layer has zero weights in their columns and ignores them.
    layers[l].weights = Eigen::MatrixXf::Zero(kHidden, in);
    layers[l].bias = Eigen::VectorXf::Zero(kHidden);
    layers[l].activation = static_cast<int>(frontend::Activation::Sigmoid);
  }
  layers[0].weights.topRows(kFittedWidths[1]) = fitted[0].weights * scale.asDiagonal();
  // Uses the weights already scaled on the line above, so the order matters. With weight 2, scale
  // 0.5, mean 3 and bias 1, the folded weight is 1 and the bias 1 - 3 = -2; an input of 5 gives 3
  // either way.
  layers[0].bias.head(kFittedWidths[1]) = fitted[0].bias - layers[0].weights.topRows(kFittedWidths[1]) * mean;
  for (std::size_t l = 1; l < 3; ++l) {
    layers[l].weights.topLeftCorner(kFittedWidths[l + 1], kFittedWidths[l]) = fitted[l].weights;
    layers[l].bias.head(kFittedWidths[l + 1]) = fitted[l].bias;
  }
  layers[3].weights = Eigen::MatrixXf::Zero(visemes::kClassCount, kHidden);
  // Classes without a viseme have zero weights, so their logit is this constant for any input:
  // about 4e-18 of the share of a class at logit 0.
  layers[3].bias = Eigen::VectorXf::Constant(visemes::kClassCount, kUnusedLogit);
  for (int v = 0; v < kVisemeClasses; ++v) {
    const int c = classOfViseme(v);
    layers[3].weights.row(c).head(kFittedWidths[3]) = fitted[3].weights.row(v);
    layers[3].bias[c] = fitted[3].bias[v];
  }
  layers[3].activation = static_cast<int>(frontend::Activation::Softmax);
  return model;
}

std::shared_ptr<frontend::DnnModel> fit(const VoiceCorpus& corpus, const std::shared_ptr<frontend::DnnModel>& voiceModel,
                                        const FitOptions& options) {
  LabelledFrames training = frames(corpus.training, voiceModel);
  LabelledFrames validation = frames(corpus.validation, voiceModel);
  // Hashes the training features before they are standardised, so two runs can be compared at this
  // stage apart from the fit.
  std::printf("stage hash, %s features: %s\n", options.name,
              sha256Hex({reinterpret_cast<const char*>(training.inputs.data()),
                         static_cast<std::size_t>(training.inputs.size()) * sizeof(float)})
                  .c_str());
  Eigen::VectorXf mean, scale;
  standardise(training, validation, mean, scale);
  // The last of the four layers is given no activation here; toNetwork marks it as softmax.
  const auto layers = fitDenseLayers(kFittedWidths, {Activation::Sigmoid, Activation::Sigmoid, Activation::Sigmoid},
                                     training, validation, options);
  return toNetwork(layers, mean, scale);
}

}  // namespace

FitReport writeClassicNetwork(const VoiceCorpus& corpus, std::ostream& out) {
  // First with every frame taken as voiced, then on the statistics that follow
  // the first network's own voice decision.
  FitOptions options;
  options.seed = 47;
  options.epochs = 6;
  options.name = "feature network, every frame voiced,";
  // No report is attached yet, so the one returned covers the second fit alone.
  const auto first = fit(corpus, nullptr, options);
  FitReport report;
  options.epochs = 16;
  options.name = "feature network";
  options.report = &report;
  const auto model = fit(corpus, first, options);
  // Weights are named by the two layers they join and biases by the layer they feed, hence
  // weights12 beside bias2.
  static const char* const names[4][2] = {
      {"weights12", "bias2"}, {"weights23", "bias3"}, {"weights34", "bias4"}, {"weights45", "bias5"}};
  for (std::size_t l = 0; l < 4; ++l) {
    const auto& layer = model->layers()[l];
    // Eigen's column order is also Matlab's, so the data goes out without a transpose.
    frontend::writeMatlabRecord(out, names[l][0], static_cast<int>(layer.weights.rows()),
                                static_cast<int>(layer.weights.cols()), layer.weights.data());
    frontend::writeMatlabRecord(out, names[l][1], 1, static_cast<int>(layer.bias.size()), layer.bias.data());
  }
  return report;
}

}  // namespace lipsync_networks

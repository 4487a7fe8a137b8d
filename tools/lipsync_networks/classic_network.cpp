#include "classic_network.h"

#include <iostream>

#include "class_clusters.h"
#include "linear_classifier.h"
#include "lipsync/phoneme_tables.h"
#include "parlon/frontend/collector.h"
#include "parlon/frontend/dnn_handler.h"
#include "parlon/visemes/classic_chain.h"
#include "parlon/visemes/viseme_decoder.h"
#include "phoneme_map.h"

namespace lipsync_networks {

namespace {

using namespace lumora::parlon;

constexpr int kInputs = visemes::kClassicCoefficients * (2 * visemes::kClassicContext + 1);
constexpr int kHidden = 256;
// Scale of the signal inside the sigmoid layers, small enough that they stay
// linear to well within float resolution.
constexpr double kEpsilon = 0.02;
// Rare classes (fricatives, closed lips) keep their share against silence and vowels.
constexpr double kPriorWeight = 0.5;
constexpr int kRefineIterations = 150;
constexpr double kRefineStep = 1.0;
// k-means passes that split each viseme's frames over its classes.
constexpr int kClusterPasses = 20;

// The network classes of a viseme: silence is class 1 alone (class 0 is never
// decoded), every other viseme all its classes.
std::vector<int> classesOfViseme(int viseme) {
  if (viseme == 0) return {1};
  std::vector<int> classes;
  for (int c = 1; c < visemes::kClassCount; ++c) {
    if (visemes::kClassToViseme[c] == viseme) classes.push_back(c);
  }
  return classes;
}

// A frame's starting class: its phoneme's place among the phonemes of its viseme
// picks one of the viseme's classes; the clustering then settles the split.
int classicLabel(const lipsync_speech::LabelledAudio& audio, std::uint64_t sample) {
  const std::string cls = lipsync_speech::phonemeClass(audio.phonemeAt(sample));
  if (cls.empty()) return -1;
  const int viseme = LipSync::visemeOfPhoneme(cls);
  if (viseme < 0) return -1;
  std::size_t place = 0;
  for (const std::string& phoneme : LipSync::phonemes47()) {
    if (phoneme == cls) break;
    if (LipSync::visemeOfPhoneme(phoneme) == viseme) ++place;
  }
  const std::vector<int> classes = classesOfViseme(viseme);
  return classes[place % classes.size()];
}

// Stacked frames of the chain up to the network's input, with the voice source
// the mean statistics follow (every frame voiced, or a network's decision).
void collectFeatures(const lipsync_speech::LabelledAudio& audio, const std::shared_ptr<frontend::DnnModel>& model,
                     std::vector<Eigen::VectorXd>& frames, std::vector<int>& labels) {
  frontend::Pipeline pipeline;
  auto tap = std::make_shared<frontend::Collector>();
  std::shared_ptr<frontend::DnnHandler> dnn;
  std::shared_ptr<frontend::VoiceActivity> voice = std::make_shared<frontend::TrivialVoiceActivity>(true);
  if (model) {
    dnn = std::make_shared<frontend::DnnHandler>(model, 25, 0.0);
    voice = std::shared_ptr<frontend::VoiceActivity>(dnn, static_cast<frontend::VoiceActivity*>(dnn.get()));
  }
  visemes::addClassicFeatureChain(pipeline, audio.sampleRate, voice, visemes::kClassicInitialMean,
                                  visemes::kClassicInitialMeanSquare);
  pipeline.add(tap);
  if (dnn) pipeline.add(std::shared_ptr<frontend::ContextBase>(dnn));
  pipeline.finalize();
  constexpr std::size_t kBlock = 512;
  for (std::size_t at = 0; at < audio.samples.size(); at += kBlock) {
    const std::size_t n = std::min(kBlock, audio.samples.size() - at);
    pipeline.process(at, {audio.samples.data() + at, n});
    for (const auto& frame : *tap) {
      frames.push_back(Eigen::Map<const Eigen::VectorXf>(frame.values.data(), kInputs).cast<double>());
      labels.push_back(classicLabel(audio, frame.position));
    }
    tap->clear();
  }
}

LinearClassifier fit(const std::vector<lipsync_speech::LabelledAudio>& corpora,
                     const std::shared_ptr<frontend::DnnModel>& voiceModel) {
  std::vector<Eigen::VectorXd> frames;
  std::vector<int> labels;
  for (const auto& audio : corpora) collectFeatures(audio, voiceModel, frames, labels);
  Eigen::MatrixXd matrix(kInputs, static_cast<Eigen::Index>(frames.size()));
  for (std::size_t i = 0; i < frames.size(); ++i) matrix.col(static_cast<Eigen::Index>(i)) = frames[i];
  std::vector<std::vector<int>> groups;
  for (int viseme = 1; viseme < visemes::kVisemeCount; ++viseme) groups.push_back(classesOfViseme(viseme));
  clusterWithinGroups(matrix, labels, groups, kClusterPasses);
  LinearClassifier classifier = fitLinearClassifier(matrix, labels, visemes::kClassCount, 1e-3, kPriorWeight);
  refineLinearClassifier(classifier, matrix, labels, kRefineIterations, kRefineStep);
  return classifier;
}

// Carries the classifier through the sigmoid layers: the first layer holds the
// whitened input scaled by epsilon, the next two pass it on (4 (h - 1/2) undoes
// the sigmoid's slope at 0), and the softmax layer applies the class directions.
std::shared_ptr<frontend::DnnModel> toNetwork(const LinearClassifier& c) {
  auto model = std::make_shared<frontend::DnnModel>();
  auto& layers = model->layers();
  layers.resize(4);
  const Eigen::MatrixXd w = c.whitening;
  layers[0].weights = Eigen::MatrixXf::Zero(kHidden, kInputs);
  layers[0].bias = Eigen::VectorXf::Zero(kHidden);
  layers[0].weights.topRows(kInputs) = (kEpsilon * w).cast<float>();
  layers[0].bias.head(kInputs) = (-kEpsilon * (w * c.mean)).cast<float>();
  for (int l = 1; l <= 2; ++l) {
    layers[l].weights = Eigen::MatrixXf::Zero(kHidden, kHidden);
    layers[l].bias = Eigen::VectorXf::Zero(kHidden);
    layers[l].weights.topLeftCorner(kInputs, kInputs).diagonal().setConstant(4.0f);
    layers[l].bias.head(kInputs).setConstant(-2.0f);
  }
  layers[3].weights = Eigen::MatrixXf::Zero(visemes::kClassCount, kHidden);
  layers[3].weights.leftCols(kInputs) = (c.directions * (4.0 / kEpsilon)).cast<float>();
  layers[3].bias = (c.offsets - c.directions.rowwise().sum() * (2.0 / kEpsilon)).cast<float>();
  for (int l = 0; l < 3; ++l) layers[l].activation = static_cast<int>(frontend::Activation::Sigmoid);
  layers[3].activation = static_cast<int>(frontend::Activation::Softmax);
  return model;
}

}  // namespace

void writeClassicNetwork(const std::vector<lipsync_speech::LabelledAudio>& corpora, std::ostream& out) {
  // First with every frame taken as voiced, then on the statistics that follow
  // the first network's own voice decision.
  const auto first = toNetwork(fit(corpora, nullptr));
  const auto model = toNetwork(fit(corpora, first));
  static const char* const names[4][2] = {
      {"weights12", "bias2"}, {"weights23", "bias3"}, {"weights34", "bias4"}, {"weights45", "bias5"}};
  for (std::size_t l = 0; l < 4; ++l) {
    const auto& layer = model->layers()[l];
    frontend::writeMatlabRecord(out, names[l][0], static_cast<int>(layer.weights.rows()),
                                static_cast<int>(layer.weights.cols()), layer.weights.data());
    frontend::writeMatlabRecord(out, names[l][1], 1, static_cast<int>(layer.bias.size()), layer.bias.data());
  }
}

}  // namespace lipsync_networks

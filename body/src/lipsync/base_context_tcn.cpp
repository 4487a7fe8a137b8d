/*
 * Turns pushed audio into network outputs. An init call reads the settings, creates the predictor
 * and stores the normalisation; initialize then builds the feature extractor and sizes the
 * buffers, and audio is refused until it has succeeded. Feeding pushes samples and drains the
 * finished feature frames into a sliding window. In iterative mode each frame triggers a
 * prediction, otherwise getOutput does. The virtual readSettings and postProcess let a subclass
 * choose its settings and how raw network values become output_.
 */
#include "lipsync/base_context_tcn.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "lipsync/builtin_networks.h"
#include "lipsync/json_reader.h"
#include "platform/no_destructor.h"

namespace LipSync {

namespace {

// Maps 32767 to exactly 1.0, which leaves -32768 a hair below -1.0.
constexpr float kInt16Scale = 1.0f / 32767.0f;

// A static null value, so that callers can keep a pointer to it when the configuration has no
// feature section.
const rapidjson::Value& emptyValue() {
  static const platform::NoDestructor<rapidjson::Value> empty;
  return *empty;
}

}  // namespace

BaseContextTCN::BaseContextTCN(int sampleRate, bool) : sampleRate_(sampleRate), document_(std::make_unique<rapidjson::Document>()) {}

BaseContextTCN::~BaseContextTCN() = default;

void BaseContextTCN::readSettings(const rapidjson::Value& value) { settings_ = std::make_unique<TCNSettings>(value); }

// Settings come first because the look-ahead is written into them once the predictor exists.
// Unless a JSON file was loaded earlier, document_ is still a null value here.
void BaseContextTCN::initCommon(const NetDefBuffers& buffers, const std::vector<float>& mean,
                                const std::vector<float>& std) {
  readSettings(*document_);
  mean_ = mean;
  std_ = std;
  if (!factory_) throw std::runtime_error("BaseContextTCN has no predictor factory!");
  predictor_ = factory_->createFromBuffers(buffers);
  // The network's own argument replaces whatever look-ahead the settings held.
  settings_->lookAhead = static_cast<std::uint32_t>(predictor_->getNetArgument("LookAhead", 0.0f));
}

void BaseContextTCN::initCombined(const std::string& path, const std::vector<float>& mean,
                                  const std::vector<float>& std) {
  readSettings(*document_);
  mean_ = mean;
  std_ = std;
  if (!factory_) throw std::runtime_error("BaseContextTCN has no predictor factory!");
  predictor_ = factory_->createFromCombinedFile(path);
  settings_->lookAhead = static_cast<std::uint32_t>(predictor_->getNetArgument("LookAhead", 0.0f));
}

// File names in the configuration are resolved against its own directory: "/m/a.json" naming
// "i.pb" loads "/m/i.pb". The new document replaces document_ only after it has loaded, so a
// missing file leaves the previous one in place.
void BaseContextTCN::initFromPath(const std::string& path) {
  auto loaded = std::make_unique<rapidjson::Document>();
  if (!loadJsonFile(path, *loaded)) {
    throw std::runtime_error("JSON configuration file not found for audio-based tracking");
  }
  document_ = std::move(loaded);
  readSettings(*document_);
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!factory_) throw std::runtime_error("BaseContextTCN has no predictor factory!");
  try {
    predictor_ = factory_->createFromFiles((dir / settings_->initNet).string(), (dir / settings_->predictNet).string());
  } catch (const std::exception& e) {
    std::cerr << "Error loading model\n" << e.what() << '\n';
    throw;
  }
  rapidjson::Document normalisation;
  if (!loadJsonFile((dir / settings_->normalizationJson).string(), normalisation)) {
    throw std::runtime_error("Normalization JSON file not found for input mean/std normalization!");
  }
  settings_->lookAhead = static_cast<std::uint32_t>(predictor_->getNetArgument("LookAhead", 0.0f));
  mean_ = readFloatArray(normalisation, "mean");
  std_ = readFloatArray(normalisation, "std");
}

void BaseContextTCN::initialize() {
  if (!settings_ || !predictor_) throw std::runtime_error("BaseContextTCN has no network to initialize!");
  const rapidjson::Value* featureConfig = &emptyValue();
  if (document_->IsObject()) {
    const auto member = document_->FindMember("featureExtractorConfig");
    if (member != document_->MemberEnd()) featureConfig = &member->value;
  }
  // Settings already filled in by a subclass's readSettings are kept; the section looked up above
  // serves only when there are none.
  if (!featureSettings_) featureSettings_ = std::make_unique<FeatureSettings>(*featureConfig);
  featureExtractor_ = std::make_unique<lumora::parlon::frontend::FeatureExtractor>();
  buildExtractor(*featureExtractor_, FeatureSettings(*featureSettings_), sampleRate_);
  featureDim_ = static_cast<std::uint32_t>(featureExtractor_->coefficients());
  // processFeatures indexes both vectors up to featureDim_ without a bounds check, so a mismatch
  // must stop here.
  if (mean_.size() != featureDim_ || std_.size() != featureDim_) {
    throw std::runtime_error("Normalisation parameters incorrect size!");
  }
  iterative_ = settings_->iterative;
  // The window must span exactly the receptive field. Comparing as 64-bit signed values keeps a
  // receptiveField of -1 from matching a buffer size of 4294967295. The upper limit is checked
  // before the window is allocated.
  if (static_cast<std::int64_t>(settings_->featureBufferSize) != settings_->receptiveField ||
      settings_->featureBufferSize > TCNSettings::kMaxFeatureBufferSize) {
    throw std::runtime_error("No longer supporting a filter size > 1.");
  }
  if (settings_->outputDim > TCNSettings::kMaxOutputValues) {
    throw std::runtime_error("Lip-sync settings past their limits!");
  }
  predictor_->setInputShape(static_cast<int>(featureDim_), static_cast<int>(settings_->featureBufferSize));
  currentFrame_.assign(featureDim_, 0.0f);
  // The window starts full of zero frames, so predictions can run before enough audio has arrived
  // to fill it.
  window_.assign(settings_->featureBufferSize, currentFrame_);
  input_.assign(static_cast<std::size_t>(featureDim_) * settings_->featureBufferSize, 0.0f);
  output_.assign(settings_->outputDim, 0.0f);
  // The configuration has been consumed, so the parsed JSON is released; an empty document takes
  // its place because document() dereferences the pointer.
  document_ = std::make_unique<rapidjson::Document>();
  initialised_ = true;
}

int BaseContextTCN::feedFloat(const float* samples, std::uint64_t count) {
  if (!initialised_) throw std::runtime_error("BaseContextTCN has received audio before initialization!");
  featureExtractor_->pushSamples(samples, count);
  processFeatures();
  return 0;
}

int BaseContextTCN::feedInt16(const std::int16_t* samples, std::uint64_t count) {
  if (!initialised_) throw std::runtime_error("BaseContextTCN has received audio before initialization!");
  // Converted in slices so that no block needs a buffer of its own size.
  float converted[256];
  // 600 samples go in as slices of 256, 256 and 88; features are drained once, after the last
  // slice.
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t n = std::min<std::uint64_t>(count - done, std::size(converted));
    for (std::uint64_t i = 0; i < n; ++i) converted[i] = static_cast<float>(samples[done + i]) * kInt16Scale;
    featureExtractor_->pushSamples(converted, n);
    done += n;
  }
  processFeatures();
  return 0;
}

// Drains every frame the extractor has ready, so one feed may advance the window by several frames
// or by none.
void BaseContextTCN::processFeatures() {
  while (featureExtractor_->pull(currentFrame_.data(), 1) == 1) {
    for (std::uint32_t i = 0; i < featureDim_; ++i) currentFrame_[i] = (currentFrame_[i] - mean_[i]) / std_[i];
    if (!window_.empty()) {
      // The oldest frame's storage is reused for the newest, which keeps the window length
      // constant and avoids an allocation per frame.
      std::vector<float> oldest = std::move(window_.front());
      window_.pop_front();
      oldest.assign(currentFrame_.begin(), currentFrame_.end());
      window_.push_back(std::move(oldest));
    }
    processedMs_ += 10;
    // When one feed yields several frames, output_ ends up holding the result for the last of
    // them.
    if (iterative_) runPrediction();
  }
}

void BaseContextTCN::runPrediction() {
  const std::size_t frames = window_.size();
  for (std::size_t j = 0; j < frames; ++j) {
    // Transposes the window so that each feature's values over time are contiguous, oldest first.
    // With 50 frames, feature 2 of frame 1 goes to index 2 * 50 + 1 = 101.
    for (std::uint32_t i = 0; i < featureDim_; ++i) input_[i * frames + j] = window_[j][i];
  }
  const PredictionState state = predict(input_.data(), static_cast<std::uint32_t>(processedMs_));
  postProcess(state);
  predictedMs_ = state.timestampMs;
}

BaseContextTCN::PredictionState BaseContextTCN::predict(const float* input, std::uint32_t timestampMs) {
  PredictionState state;
  state.values = predictor_->run(input, static_cast<int>(settings_->outputDim));
  // Zeros still pass through postProcess: with four outputs the softmax makes each 0.25, while the
  // laughter sigmoid makes each 0.5.
  if (state.values.empty()) state.values.assign(settings_->outputDim, 0.0f);  // a failed run
  // The result is stamped ahead of the audio: 500 ms processed with a look-ahead of 60 gives 560.
  state.timestampMs = timestampMs + settings_->lookAhead;
  return state;
}

// Without iterative mode the network runs again on every call, over the window as it stands.
// Before initialization the returned vector is empty.
std::vector<float> BaseContextTCN::getOutput() {
  if (initialised_ && !iterative_) runPrediction();
  return output_;
}

void BaseContextTCN::setSmoothing(float) {}

// With a prediction stamped 560, the result is 60 at 500 ms processed and 30 at 530 ms. Once the
// audio has caught up with the stamp, or before any prediction, the configured look-ahead is
// returned. The comparison comes first so that the unsigned subtraction cannot wrap.
double BaseContextTCN::latency() const {
  const auto processed = static_cast<std::uint32_t>(std::max(processedMs_, 0));
  if (predictedMs_ > processed) return static_cast<double>(predictedMs_ - processed);
  return settings_ ? static_cast<double>(settings_->lookAhead) : 0.0;
}

void BaseContextTCN::postProcess(const PredictionState& state) {
  // Softmax, shifted by the largest value so that large logits cannot overflow.
  const std::size_t n = std::min(output_.size(), state.values.size());
  // max_element over an empty range would return an iterator that must not be dereferenced.
  if (n == 0) return;
  const float top = *std::max_element(state.values.begin(), state.values.begin() + static_cast<std::ptrdiff_t>(n));
  float sum = 0.0f;
  // The largest term becomes exp(0) = 1, so finite logits give a sum of at least 1. Logits 1000
  // and 999 become 1 and 0.368, then 0.731 and 0.269.
  for (std::size_t i = 0; i < n; ++i) sum += output_[i] = std::exp(state.values[i] - top);
  for (std::size_t i = 0; i < n; ++i) output_[i] /= sum;
}

void LaughterContextTCN::initFromBuffers(const NetDefBuffers& buffers) {
  const BuiltinNormalisation& table = builtinLaughterNormalisation();
  initCommon(buffers, table.mean, table.std);
}

// Runs from within the init calls through the virtual hook. It fills featureSettings_ early, and
// initialize then leaves that value alone.
void LaughterContextTCN::readSettings(const rapidjson::Value& value) {
  settings_ = std::make_unique<LaughterTCNSettings>(value);
  const rapidjson::Value* featureConfig = &emptyValue();
  if (value.IsObject()) {
    const auto member = value.FindMember("featureExtractorConfig");
    if (member != value.MemberEnd()) featureConfig = &member->value;
  }
  featureSettings_ = std::make_unique<FeatureSettings>(*featureConfig);
}

// Each output is squashed independently into the range 0 to 1, so unlike the base softmax the
// values need not sum to 1.
void LaughterContextTCN::postProcess(const PredictionState& state) {
  const std::size_t n = std::min(output_.size(), state.values.size());
  for (std::size_t i = 0; i < n; ++i) output_[i] = 1.0f / (1.0f + std::exp(-state.values[i]));
}

std::vector<float> LaughterContextTCN::getOutput() {
  laughterOutput_ = BaseContextTCN::getOutput();
  return laughterOutput_;
}

}  // namespace LipSync

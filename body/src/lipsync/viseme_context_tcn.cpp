/*
 * Turns the class probabilities of the base context into viseme weights. Initialisation picks the
 * normalisation source and fixes the feature settings, and initialize then chooses the phoneme
 * table and sizes the buffers that getOutput works in. Each getOutput call pools classes into
 * visemes, normalises, blends with the previous result and applies the silence threshold. It
 * advances the smoothing state, so calling it twice for one frame smooths twice.
 */
#include "lipsync/viseme_context_tcn.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <stdexcept>

#include "lipsync/builtin_networks.h"
#include "lipsync/phoneme_tables.h"

namespace LipSync {

void VisemeContextTCN::readSettings(const rapidjson::Value& value) {
  settings_ = std::make_unique<VisemeTCNSettings>(value);
}

VisemeContextTCN::VisemeTCNSettings& VisemeContextTCN::visemeSettings() const {
  // A null settings_ also casts to null, so a call before the settings are read throws here too.
  auto* settings = dynamic_cast<VisemeTCNSettings*>(settings_.get());
  if (settings == nullptr) throw std::runtime_error("Could not get viseme settings!");
  return *settings;
}

void VisemeContextTCN::useFixedFeatureSettings() {
  // The viseme network always reads 40 log mel energies of 25 ms windows.
  featureSettings_ = std::make_unique<FeatureSettings>(defaultFeatureSettings());
  featureSettings_->coefficients = 40;
  featureSettings_->windowSize = 25.0;
}

void VisemeContextTCN::initFromBuffers(const NetDefBuffers& buffers) {
  const BuiltinNormalisation& table = builtinVisemeNormalisation();
  initCommon(buffers, table.mean, table.std);
  useFixedFeatureSettings();
}

void VisemeContextTCN::initFromPath(const std::string& path) {
  const std::filesystem::path p(path);
  // Only a JSON file not named nn_config takes the base class's path; nn_config.json and other
  // files are loaded as combined networks with the built-in normalisation.
  if (p.extension() == ".json" && p.stem() != "nn_config") {
    BaseContextTCN::initFromPath(path);
  } else {
    const BuiltinNormalisation& table = builtinVisemeNormalisation();
    initCombined(path, table.mean, table.std);
  }
  // Comes last so that it replaces whatever feature settings the loading left.
  useFixedFeatureSettings();
}

void VisemeContextTCN::initialize() {
  // Checked before the buffers below are sized from visemeDim; settings_ may still be null at this
  // point.
  if (settings_ && visemeSettings().visemeDim > TCNSettings::kMaxOutputValues) {
    throw std::runtime_error("Lip-sync settings past their limits!");
  }
  BaseContextTCN::initialize();
  const auto& table = settings_->outputDim == 44 ? phonemes44() : phonemes47();
  phonemeToViseme_ = phonemeToViseme(table);
  const VisemeTCNSettings& settings = visemeSettings();
  hasPrevious_ = false;
  // Reading visemes writes indices up to 14, whatever the configuration asks.
  const std::size_t dim = std::max<std::size_t>(settings.visemeDim, kVisemeCount);
  visemes_.assign(dim, 0.0f);
  previous_.assign(dim, 0.0f);
}

std::vector<float> VisemeContextTCN::getOutput() {
  const std::vector<float> probabilities = BaseContextTCN::getOutput();
  std::fill(visemes_.begin(), visemes_.end(), -1.0f);
  const std::size_t classes = std::min(phonemeToViseme_.size(), probabilities.size());
  for (std::size_t i = 0; i < classes; ++i) {
    const int v = phonemeToViseme_[i];
    // A viseme takes its strongest class, not the sum: P 0.2, B 0.5 and M 0.1 give PP 0.5. The -1
    // start value gives way to any probability, even 0.
    if (v >= 0) visemes_[v] = std::max(visemes_[v], probabilities[i]);
  }
  float sum = 0.0f;
  for (float v : visemes_) sum += v;
  if (sum > 0.0f) {
    for (float& v : visemes_) v /= sum;
    hasPrevious_ = true;
  } else if (sum > -FLT_EPSILON && !visemes_.empty()) {
    // With all probabilities at zero there is nothing to normalise, so the result is full silence
    // and smoothing restarts from it.
    visemes_[0] = 1.0f;
    hasPrevious_ = false;
  }
  const VisemeTCNSettings& settings = visemeSettings();
  if (hasPrevious_) {
    for (std::size_t i = 0; i < visemes_.size(); ++i) {
      // With alpha 0.3, a new 0.8 after a previous 0.4 gives 0.24 + 0.28 = 0.52.
      visemes_[i] = settings.alpha * visemes_[i] + (1.0f - settings.alpha) * previous_[i];
      previous_[i] = visemes_[i];
    }
  } else {
    previous_ = visemes_;
  }
  // Runs after previous_ is stored, so forcing silence changes this result but not the history
  // that the next frame blends with.
  if (!visemes_.empty() && visemes_[0] >= settings.noiseThreshold) {
    visemes_[0] = 1.0f;
    std::fill(visemes_.begin() + 1, visemes_.end(), 0.0f);
  }
  return std::vector<float>(visemes_.begin(), visemes_.begin() + settings.visemeDim);
}

void VisemeContextTCN::setSmoothing(float value) {
  VisemeTCNSettings& settings = visemeSettings();
  if (!(settings.alpha >= FLT_MIN && settings.alpha <= 1.0f)) {
    throw std::runtime_error("VisemeContextTCN alpha value should be > 0 and <= 1!");
  }
  // A larger value smooths more: 0 gives alpha 1 and no smoothing, 0.71 gives 0.3, and 1 gives
  // 0.01. The lower bound keeps alpha above zero, so new frames still count.
  settings.alpha = std::min(std::max(1.01f - value, 0.01f), 1.0f);
}

}  // namespace LipSync

/*
 * Builds a chain of audio handlers from the configuration and runs queued samples through it on
 * demand. build assembles the elements in processing order, follows the frame width in
 * coefficients_ as it goes, and queues the leading zeros. pushSamples only queues audio; the work
 * happens in pull, which feeds the chain from input_ and copies finished frames out of collector_.
 * build has to come first, because collector_ is null until then.
 */
#include "parlon/frontend/feature_extractor.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "parlon/frontend/dnn_handler.h"
#include "parlon/frontend/frame_handler.h"
#include "parlon/frontend/periodicity_handler.h"
#include "parlon/frontend/spectrum_handler.h"

namespace lumora::parlon::frontend {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Linear search through the table. Unmatched text yields 0, which is UNDEFINED, NONE or NEVER
// depending on the calling parser, so a misspelt padding or policy silently turns the option off,
// while a misspelt feature type is rejected later by build.
template <std::size_t N>
int parseName(std::string_view text, const std::pair<const char*, int> (&names)[N]) {
  for (const auto& [name, value] : names) {
    if (equalsIgnoringCase(text, name)) return value;
  }
  return 0;
}

}  // namespace

FeatureType parseFeatureType(std::string_view text) {
  static const std::pair<const char*, int> names[] = {
      {"LPOWER", LPOWER}, {"HULL", HULL},   {"LMEL", LMEL},           {"MHULL", MHULL}, {"MFCC", MFCC},
      {"PCEPS", PCEPS},   {"RCEPS", RCEPS}, {"PERIODICITY", PERIODICITY}, {"F0", F0},   {"IMPULSE", IMPULSE}};
  return static_cast<FeatureType>(parseName(text, names));
}

Padding parsePadding(std::string_view text) {
  static const std::pair<const char*, int> names[] = {{"NONE", NONE}, {"ROUND", ROUND}, {"ALL", ALL}};
  return static_cast<Padding>(parseName(text, names));
}

MeanUpdatePolicy parseMeanUpdatePolicy(std::string_view text) {
  static const std::pair<const char*, int> names[] = {{"NEVER", NEVER}, {"ALWAYS", ALWAYS}, {"VAD", VAD}};
  return static_cast<MeanUpdatePolicy>(parseName(text, names));
}

void FeatureExtractor::build(const FeatureConfig& features, const ContextConfig& context, const DnnConfig& dnn) {
  pipeline_ = Pipeline();
  input_.clear();
  collector_ = std::make_shared<Collector>();
  meanSub_.reset();
  context_.reset();
  // Both lengths are truncated to whole samples: 0.016 s and 0.01 s at 16000 Hz give a window of
  // 256 and a shift of 160.
  window_ = static_cast<std::uint64_t>(features.windowSeconds * features.sampleRate);
  shift_ = static_cast<std::uint64_t>(features.shiftSeconds * features.sampleRate);
  coefficients_ = 1;
  samplesPushed_ = 0;
  vad_ = std::make_shared<VadHandler>(features.shiftSeconds, features.vadHalfLifeSeconds, VadMeasure::Norm);
  // Shares ownership with vad_ but points at its VoiceActivity side, so the gate and the mean
  // subtraction can consult the very detector that sits in the chain.
  const std::shared_ptr<VoiceActivity> voice(vad_, static_cast<VoiceActivity*>(vad_.get()));

  // With padding, half the window overlap is prepended as zeros: window 256 and shift 160 give 48
  // zeros, so the first window spans samples -48 to 207 and is centred at 80, half a shift.
  // Without padding the first centre is 128. The min keeps the unsigned difference from wrapping
  // when the shift exceeds the window.
  if (features.padding == ROUND || features.padding == ALL) {
    leadIn_ = (window_ - std::min(window_, shift_)) / 2;
    firstPosition_ = shift_ / 2;
  } else {
    leadIn_ = 0;
    firstPosition_ = window_ / 2;
  }
  // Adds one shift of zeros for each frame of left context, and moves the first position back
  // equally so that positions still refer to the caller's audio. A left context of 3 at shift 160
  // adds 480 zeros. The enabled flag governs only this lead-in; whether a context handler is added
  // depends on the counts further down.
  if (context.enabled) {
    const std::uint64_t lead = context.deltaSpread != 0 ? 2 * context.deltaSpread : context.left;
    leadIn_ += lead * shift_;
    firstPosition_ -= lead * shift_;  // wraps below 0 as positions do
  }

  // An energy factor of 0 makes FrameHandler pass every window, so the null voice activity is
  // never consulted. The first position must be set before the move, and the reset at the end of
  // build restores it.
  FrameHandler frames(features.sampleRate, features.windowSeconds, features.shiftSeconds, 0.0, 0.0, nullptr);
  frames.setFirstPosition(firstPosition_);
  pipeline_.add(std::move(frames));
  pipeline_.add(std::shared_ptr<ContextBase>(vad_));
  if (features.gateSensitivity < 1.0) {
    pipeline_.add(GateHandler(features.shiftSeconds, features.gateReleaseSeconds, features.gateSensitivity, voice));
  }
  // This check also protects the kinds lookup below, which is indexed by type - 1: LPOWER (1) maps
  // to entry 0 and RCEPS (7) to entry 6.
  if (features.type < LPOWER || features.type > IMPULSE) throw std::runtime_error("Undefined feature type requested!");
  if (features.type >= PERIODICITY) {
    const PeriodicityMeasure measure = features.type == PERIODICITY ? PeriodicityMeasure::Periodicity
                                       : features.type == IMPULSE   ? PeriodicityMeasure::Impulse
                                                                    : PeriodicityMeasure::F0;
    pipeline_.add(PeriodicityHandler(features.sampleRate, features.windowSeconds, features.shiftSeconds, measure,
                                     static_cast<std::uint64_t>(features.coefficients), features.minFrequency,
                                     features.maxFrequency, 1.0));
  } else {
    static const SpectrumOutput kinds[] = {SpectrumOutput::LPower, SpectrumOutput::Hull,  SpectrumOutput::LMel,
                                           SpectrumOutput::MHull,  SpectrumOutput::Mfcc,  SpectrumOutput::PCeps,
                                           SpectrumOutput::RCeps};
    pipeline_.add(SpectrumHandler(features.sampleRate, features.windowSeconds,
                                  static_cast<std::uint64_t>(features.coefficients), kinds[features.type - 1],
                                  features.minFrequency, features.maxFrequency));
  }
  coefficients_ = static_cast<std::uint64_t>(features.coefficients);

  // Mean subtraction is also added under policy NEVER if either statistic was supplied, with a
  // voice source fixed at false. Initial statistics are installed only when both vectors are
  // present.
  if (!features.mean.empty() || !features.meanSquare.empty() || features.meanPolicy != NEVER) {
    std::shared_ptr<VoiceActivity> source;
    if (features.meanPolicy == ALWAYS) {
      source = std::make_shared<TrivialVoiceActivity>(true);
    } else if (features.meanPolicy == VAD) {
      source = voice;
    } else {
      source = std::make_shared<TrivialVoiceActivity>(false);
    }
    meanSub_ = std::make_shared<MeanSubHandler>(source, features.shiftSeconds, features.meanHalfLifeSeconds, false);
    if (!features.mean.empty() && !features.meanSquare.empty()) {
      meanSub_->setInitialStatistics(features.mean, features.meanSquare,
                                     features.initialCount != 0 ? features.initialCount : meanSub_->warmUp());
    }
    pipeline_.add(std::shared_ptr<ContextBase>(meanSub_));
  }

  // A delta spread takes precedence over plain left and right context. A spread of 2 asks for 4
  // frames on each side, matching the lead of 2 * deltaSpread used for the padding above.
  if (context.deltaSpread != 0) {
    context_ = std::make_shared<ContextHandler>(2 * context.deltaSpread, 2 * context.deltaSpread, shift_, true);
  } else if (context.left != 0 || context.right != 0) {
    context_ = std::make_shared<ContextHandler>(context.left, context.right, shift_, false);
  }
  if (context_) {
    pipeline_.add(std::shared_ptr<ContextBase>(context_));
    coefficients_ *= context_->outputFactor();
  }

  if (dnn.model) {
    pipeline_.add(DnnHandler(dnn.model, static_cast<std::uint64_t>(dnn.releaseSeconds / features.shiftSeconds),
                             dnn.changeThreshold));
    // The model must accept exactly the width reached so far, context factor included. From here
    // on, frames are as wide as the model's output.
    if (dnn.model->inputSize() != coefficients_) {
      throw std::runtime_error("DNN input coefficients mismatch (DNN=" + std::to_string(dnn.model->inputSize()) +
                               ", provided=" + std::to_string(coefficients_) + ")");
    }
    coefficients_ = dnn.model->outputSize();
  }

  pipeline_.add(std::shared_ptr<ContextBase>(collector_));
  pipeline_.finalize();

  // The zeros are queued last because clearing input_ would discard them. They pass through
  // pushSamples, so samplesPushed_ starts at leadIn_ rather than 0.
  flushPending_ = false;
  pipeline_.reset();
  input_.clear();
  samplesPushed_ = 0;
  const std::vector<float> zeros(leadIn_, 0.0f);
  pushSamples(zeros.data(), zeros.size());
}

void FeatureExtractor::pushSamples(const float* samples, std::uint64_t count) {
  input_.reserve(count);
  input_.append(samples, count);
  samplesPushed_ += count;
}

// Alternates between draining the collector and feeding more input until maxFrames frames are
// written or nothing is left. Frames beyond the limit stay in the collector for the next call.
std::uint64_t FeatureExtractor::pull(float* destination, std::uint64_t maxFrames) {
  std::uint64_t written = 0;
  while (written < maxFrames) {
    while (!collector_->empty()) {
      const auto& front = collector_->front();
      // The copy is capped at coefficients_, yet destination advances by the full width, so a
      // shorter frame leaves the rest of its slot unwritten.
      std::copy_n(front.values.begin(), std::min<std::uint64_t>(front.values.size(), coefficients_), destination);
      destination += coefficients_;
      collector_->pop_front();
      if (++written == maxFrames) return written;
    }
    if (input_.size() != 0) {
      // One shift at a time, so that pulling stops as soon as enough frames exist.
      const std::uint64_t n = std::min(input_.size(), std::max<std::uint64_t>(shift_, 1));
      // The position 0 is a placeholder, as FrameHandler ignores it and counts its own. The
      // samples are dropped only afterwards, because the chain reads them in place.
      pipeline_.process(0, {input_.front(n), n});
      input_.drop(n);
      continue;
    }
    // Flushing waits until the queue is empty, so that all pushed audio goes first, and clearing
    // the flag makes it happen once per request. Frames released by the flush are picked up by the
    // next pass of the loop.
    if (flushPending_) {
      flushPending_ = false;
      pipeline_.flush();
    }
    if (collector_->empty()) return written;
  }
  return written;
}

}  // namespace lumora::parlon::frontend

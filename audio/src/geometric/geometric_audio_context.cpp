/*
 * Brings up and tears down the context's locks, thread pools and derived audio data, and answers
 * calls that read or change its settings. Construction carries on after a failure and records the
 * outcome in constructed_. The pools start last, or later through initialize when the flags defer
 * them, and the destructor stops them before it empties the records. Property and flag calls write
 * to current_ and leave applied_ alone.
 */
#include "geometric/geometric_audio_context.h"

#include <algorithm>

namespace kyxa {
namespace {

constexpr std::uint64_t kRandomFirst = 0x40B3178Eull;
constexpr std::uint64_t kRandomSecond = 0x00066B482DC7B995ull;
constexpr std::int32_t kLowestPriority = 1;

// Properties outside the parameter block.
constexpr std::int32_t kBandCountProperty = 3;
constexpr std::int32_t kShOrderProperty = 4;
constexpr std::int32_t kSecondShOrderProperty = 5;
constexpr std::int32_t kContextScaleProperty = 6;

}  // namespace

GeometricAudioContext::GeometricAudioContext(const kyxAudioContextConfiguration* configuration)
    : meshPreprocessor_(this), updatePool_("KYXA Update"), workerPool_("KYXA Worker") {
  bool ready = settings_.buildBands();
  // Both generators start from the same fixed pair in every context, so the seeding does not vary
  // between runs.
  firstRandom_.seed(kRandomFirst, kRandomSecond);
  secondRandom_.seed(kRandomFirst, kRandomSecond);
  // create() stands before && so that it runs even after an earlier failure; the other way round,
  // the remaining locks would be skipped.
  ready = tracingCondition_.create() && ready;
  ready = geometryLock_.create() && ready;
  ready = publishLock_.create() && ready;
  ready = renderLock_.create() && ready;
  ready = registryLock_.create() && ready;
  // Without a configuration the members keep their defaults. A negative sample rate becomes 0.
  if (configuration) {
    current_.flags = applied_.flags = configuration->flags;
    settings_.sampleRate = std::max(float(configuration->sampleRate), 0.0f);
    std::copy(&configuration->axes[0][0], &configuration->axes[0][0] + 9, &settings_.axes[0][0]);
  }
  settings_.largerOrder = settings_.largerOrderCopy = std::max(settings_.shOrder, settings_.secondShOrder);
  // Needs the bands and the sample rate, so it follows both. It takes no lock here because the
  // pools have not started yet.
  ready = rebuildRateDependentData() && ready;
  workerPool_.setPriority(kLowestPriority);
  updatePool_.setPriority(kLowestPriority);
  updatePool_.setThreadCount(settings_.updateThreadCount, false);
  constructed_ = ready;
  if (!(current_.flags & KYX_AUDIO_CONTEXT_DEFER_POOLS)) startPools();
}

GeometricAudioContext::~GeometricAudioContext() {
  // Skipped when deinitialize has already stopped the pools or they never started.
  if (poolsStarted_) stopPools();
  workerPool_.waitIdle();
  updatePool_.waitIdle();
  // A lock whose creation failed is left out. The geometry lock is taken before the render lock,
  // and they are released in reverse.
  if (geometryLock_.valid()) geometryLock_.lock();
  if (renderLock_.valid()) renderLock_.lock();
  scenes_.clear();
  listeners_.clear();
  sources_.clear();
  objects_.clear();
  controlVolumes_.clear();
  sourceRenderStates_.clear();
  clearListenerRenderStates();
  clearSharedRecords();
  meshGeometries_.clear();
  sphereGeometries_.clear();
  materials_.clear();
  if (renderLock_.valid()) renderLock_.unlock();
  if (geometryLock_.valid()) geometryLock_.unlock();
  // Both held locks have been released by now, and destruction runs in the reverse order of
  // creation.
  registryLock_.destroy();
  renderLock_.destroy();
  publishLock_.destroy();
  geometryLock_.destroy();
  tracingCondition_.destroy();
}

void GeometricAudioContext::startPools() {
  workerPool_.start();
  updatePool_.start();
  poolsStarted_ = true;
}

void GeometricAudioContext::stopPools() {
  // Cleared so that the destructor does not stop the pools a second time.
  poolsStarted_ = false;
  workerPool_.stop();
  updatePool_.stop();
  // Asynchronous steps the stop dropped never run: their scenes are no longer in flight.
  scenes_.forEachLive([](kyxAudioScene_& scene) { scene.update.inFlight.exchange(0); });
}

bool GeometricAudioContext::initialize() {
  startPools();
  return true;
}

bool GeometricAudioContext::deinitialize() {
  stopPools();
  return true;
}

// The four properties outside the parameter block are answered here, with counts and orders
// converted to float; other numbers go to readParameter.
bool GeometricAudioContext::getPropertyf(std::int32_t property, float* value) {
  if (!value) return false;
  switch (property) {
    case kBandCountProperty: *value = float(settings_.bands.size()); return true;
    case kShOrderProperty: *value = float(settings_.shOrder); return true;
    case kSecondShOrderProperty: *value = float(settings_.secondShOrder); return true;
    case kContextScaleProperty: *value = property6_; return true;
    default: return readParameter(current_, property, *value);
  }
}

bool GeometricAudioContext::setPropertyf(std::int32_t property, float value) {
  if (property == kContextScaleProperty) {
    // The comparison is false for NaN too, so NaN and negative values both become 0.
    property6_ = value >= 0.0f ? value : 0.0f;
    return true;
  }
  return writeParameter(current_, property, value);
}

void GeometricAudioContext::setSampleRate(float rate) {
  // An asynchronous update reads the tracer's data under the geometry lock.
  geometryLock_.lock();
  MutexUnlockGuard unlock(geometryLock_);
  settings_.sampleRate = rate > 0.0f ? rate : 0.0f;
  rebuildRateDependentData();
}

// Must run again whenever the band count, sample rate or render block size changes. After the
// constructor, the caller holds the geometry lock, as setSampleRate does. A failed rebuild sets
// the noise length to 0 instead of keeping the old one.
bool GeometricAudioContext::rebuildRateDependentData() {
  const bool built =
      pairSynthesis_.rebuildSpectra(std::int32_t(settings_.bands.size()), settings_.sampleRate, renderBlockSize());
  noise_.bandCount = settings_.bands.size();
  noise_.elementCount = built ? pairSynthesis_.spectra().length : 0;
  return built;
}

bool GeometricAudioContext::getFrequencyBandCenters(float* centres, std::uint64_t capacity) {
  // Capacity counts floats. When it is too small nothing is written, not even the bands that would
  // fit.
  if (!centres || capacity < settings_.bands.size()) return false;
  for (std::size_t i = 0; i < settings_.bands.size(); ++i) centres[i] = settings_.bands[i].centre;
  return true;
}

std::uint64_t GeometricAudioContext::getThreadAffinity() { return updatePool_.getAffinity(); }

bool GeometricAudioContext::setThreadAffinity(std::uint64_t mask) {
  // Both results are stored before they are combined, so the worker pool gets the mask even if the
  // update pool refuses it.
  const bool update = updatePool_.setAffinity(mask);
  const bool worker = workerPool_.setAffinity(mask);
  return update && worker;
}

void GeometricAudioContext::getFlags(kyxAudioContextFlags* flags) {
  if (flags) *flags = current_.flags;
}

bool GeometricAudioContext::setFlags(kyxAudioContextFlags flags) {
  // Changing the flags does not start or stop the pools; the defer flag is read in the
  // constructor.
  current_.flags = flags;
  return true;
}

}  // namespace kyxa

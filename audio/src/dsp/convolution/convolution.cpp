/*
 * Keeps the records behind the convolution: instances, the filters inside them and the FFT
 * set-ups. Ids are plain indices into vectors of owned pointers, where an emptied slot goes on a
 * free list and is reused last in, first out. Callers create an instance, add filters to it,
 * reserve or load responses and then call process(); segment planning, spectrum loading and the
 * block processing are delegated to the functions of the records header. Unknown ids and caught
 * allocation failures are reported as kNone, false, null or 0.
 */
#include "dsp/convolution/convolution.h"

#include <new>

#include "dsp/convolution/convolution_records.h"

namespace kyxa {

Convolution::Convolution() = default;
Convolution::~Convolution() { destroyAllInstances(); }

Convolution::Instance* Convolution::find(std::uint64_t id) const {
  // An index out of range, including kNone, and an emptied slot both give null.
  return id < instances_.size() ? instances_[id].get() : nullptr;
}

const Convolution::Instance* Convolution::instance(std::uint64_t id) const { return find(id); }

Convolution::Filter* Convolution::findFilter(std::uint64_t id, std::uint64_t filter) const {
  Instance* instance = find(id);
  if (!instance || filter >= instance->filters.size()) return nullptr;
  return instance->filters[filter].get();
}

RealFFT* Convolution::setupFor(std::int32_t size) {
  // Set-ups are shared by size and stay until destroyAllInstances(). The returned pointer survives
  // growth of the vector, because only the owning pointers move.
  for (auto& setup : setups_) {
    if (setup->size() == size) return setup.get();
  }
  auto setup = std::make_unique<RealFFT>();
  if (!setup->initialize(size)) return nullptr;
  setups_.push_back(std::move(setup));
  return setups_.back().get();
}

std::uint64_t Convolution::createInstance(const InstanceConfig& config) {
  try {
    // With an empty free list there are no holes, so the live count is the next unused index.
    // After creating 0, 1, 2 and destroying 1 the live count is 2, but the free list supplies 1
    // and slot 2 is not overwritten.
    std::uint64_t id = liveInstances_;
    if (!freeIds_.empty()) id = freeIds_.back();
    auto record = std::make_unique<Instance>();
    record->config = config;
    record->id = id;
    if (id >= instances_.size()) instances_.resize(id + 1);
    instances_[id] = std::move(record);
    // The id leaves the free list only once its slot is filled, so an allocation that throws
    // earlier does not lose it.
    if (!freeIds_.empty() && freeIds_.back() == id) freeIds_.pop_back();
    ++liveInstances_;
    return id;
  } catch (const std::bad_alloc&) {
    return kNone;
  }
}

bool Convolution::destroyInstance(std::uint64_t id) {
  if (!find(id)) return false;
  try {
    // Making room first means the push_back after the reset cannot throw; if memory is short, the
    // instance stays as it was.
    freeIds_.reserve(freeIds_.size() + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  instances_[id].reset();
  freeIds_.push_back(id);
  --liveInstances_;
  return true;
}

void Convolution::destroyAllInstances() {
  instances_.clear();
  freeIds_.clear();
  // With the count back at 0 and the free list empty, new ids start from 0 again, so ids held from
  // before may name new instances.
  liveInstances_ = 0;
  setups_.clear();
}

std::uint64_t Convolution::addFilter(std::uint64_t id, const FilterDescription& description) {
  Instance* instance = find(id);
  if (!instance) return kNone;
  try {
    // Chosen as in createInstance(). If a later allocation throws after the vector has grown, the
    // empty slot is filled by the next call, which computes the same index.
    std::uint64_t index = instance->liveFilters;
    if (!instance->freeFilters.empty()) index = instance->freeFilters.back();
    auto filter = std::make_unique<Filter>();
    filter->index = index;
    auto atLeastOne = [](std::uint64_t v) { return v ? v : 1; };
    filter->inputs = atLeastOne(description.inputs);
    filter->outputsPerInput = atLeastOne(description.outputsPerInput);
    filter->outputs = atLeastOne(description.outputs);
    filter->rows = atLeastOne(description.rows);
    if (index >= instance->filters.size()) instance->filters.resize(index + 1);
    // Room for every filter's index on the free list, so that removing one (on the
    // audio thread, when a render pair is released) never allocates.
    instance->freeFilters.reserve(instance->filters.size());
    instance->filters[index] = std::move(filter);
    if (!instance->freeFilters.empty() && instance->freeFilters.back() == index) instance->freeFilters.pop_back();
    ++instance->liveFilters;
    return index;
  } catch (const std::bad_alloc&) {
    return kNone;
  }
}

// The detached record is a temporary here, so it is freed on the calling thread before the
// function returns.
bool Convolution::removeFilter(std::uint64_t id, std::uint64_t filter) { return detachFilter(id, filter) != nullptr; }

std::unique_ptr<Convolution::Filter> Convolution::detachFilter(std::uint64_t id, std::uint64_t filter) {
  if (!findFilter(id, filter)) return nullptr;
  Instance* instance = find(id);
  try {
    // Normally does nothing, since addFilter() already made room for every index. It comes before
    // the move so that a failure leaves the filter in place.
    instance->freeFilters.reserve(instance->freeFilters.size() + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  std::unique_ptr<Filter> detached = std::move(instance->filters[filter]);
  instance->freeFilters.push_back(filter);
  --instance->liveFilters;
  return detached;
}

bool Convolution::reserveFilter(std::uint64_t id, std::uint64_t filter, const FilterUpdate& update) {
  Filter* record = findFilter(id, filter);
  if (!record) return false;
  // A reservation names its length; "to the end of the source" has no meaning here.
  if (update.sourceLength > kNone - update.destinationOffset) return false;
  std::uint64_t required = update.destinationOffset + update.sourceLength;
  // A reservation never shrinks: offset 1000 with length 500 needs 1500, and a filter that already
  // holds that much is left untouched.
  if (required <= record->reservedLength) return true;
  return ConvolutionPlanner::growFilter(*this, *find(id), *record, required);
}

bool Convolution::updateFilter(std::uint64_t id, std::uint64_t filter, const SampleBuffer& source,
                               const FilterUpdate& update) {
  return loadFilter(id, filter, source, update, true);
}

bool Convolution::updateReservedFilter(std::uint64_t id, std::uint64_t filter, const SampleBuffer& source,
                                       const FilterUpdate& update) {
  return loadFilter(id, filter, source, update, false);
}

bool Convolution::loadFilter(std::uint64_t id, std::uint64_t filter, const SampleBuffer& source,
                             const FilterUpdate& update, bool grow) {
  Filter* record = findFilter(id, filter);
  if (!record) return false;
  UpdateRange range = updateRange(*record, source, update);
  if (!range.valid) return false;
  // The range is validated before any growth, so an invalid update changes nothing. Without grow,
  // an end past the reservation is refused instead of reallocating beside process().
  if (range.end > record->reservedLength &&
      (!grow || !ConvolutionPlanner::growFilter(*this, *find(id), *record, range.end))) {
    return false;
  }
  return loadFilterSpectra(*find(id), *record, source, update, range);
}

bool Convolution::resetFilterHistory(std::uint64_t id, std::uint64_t filter) {
  Filter* record = findFilter(id, filter);
  if (!record) return false;
  for (auto& group : record->groups) {
    // Only the delay lines of past input are cleared; the loaded response stays.
    for (auto& node : group->nodes) node->fdl.zero();
  }
  return true;
}

bool Convolution::process(std::uint64_t id, Stream* streams, std::uint64_t streamCount, std::uint64_t frames) {
  Instance* instance = find(id);
  // True means that the instance exists and was run; whether a given stream was skipped is read
  // from its filter field.
  if (!instance || !streams) return false;
  processInstance(*instance, streams, streamCount, frames);
  return true;
}

float Convolution::getLatency(std::uint64_t id) const {
  Instance* instance = find(id);
  if (!instance) return 0.0f;
  // Before any segment is planned, the planner's first block length for this configuration stands
  // in. A block of 128 at 44100 Hz gives 256 / 44100, about 5.8 ms.
  std::uint64_t b0 = instance->segments.empty() ? ConvolutionPlanner::firstBlockLength(instance->config)
                                                : instance->segments.front().blockLength;
  return 2.0f * float(b0) / instance->config.sampleRate;
}

float Convolution::getMaxBlockDuration(std::uint64_t id) const {
  Instance* instance = find(id);
  if (!instance) return 0.0f;
  // Derived from the planner's block length, so it can differ from the configured
  // maxBlockDuration.
  return float(ConvolutionPlanner::maxBlockLength(instance->config)) / instance->config.sampleRate;
}

}  // namespace kyxa

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/fft/real_fft.h"
#include "platform/sample_buffer.h"

namespace kyxa {

// Non-uniformly partitioned overlap-save convolution of multichannel streams with
// long, changing multichannel responses. Each instance plans segments whose block
// length doubles from B0 up to Bmax; filters hold the partition spectra and
// frequency-domain delay lines; new responses crossfade in. Every tap t of a
// response reaches the output 3 * B0 + t samples after the input sample it weights.
//
// Structural operations (instances, filters, reservations, updates that grow a
// filter) must not run concurrently with process() on the same instance; an
// updateFilter() within the reserved length may run beside process().
class Convolution {
 public:
  static constexpr std::uint64_t kNone = ~std::uint64_t(0);

  struct InstanceConfig {
    float sampleRate = 44100.0f;
    float targetLatency = 0.01f;     // seconds
    float maxBlockDuration = 0.025f; // seconds
  };
  struct FilterDescription {  // 0 is read as 1
    std::uint64_t inputs = 1;
    std::uint64_t outputsPerInput = 1;
    std::uint64_t outputs = 1;
    std::uint64_t rows = 1;
  };
  struct FilterUpdate {
    std::uint64_t sourceOffset = 0;
    std::uint64_t sourceLength = kNone;  // all ones: to the end of the source
    std::uint64_t destinationOffset = 0;
    std::uint64_t channelOffset = 0;
    float gain = 1.0f;
    float crossfadeTime = 0.0f;  // seconds
  };
  struct Filter;
  struct Stream {
    std::uint64_t filterIndex = 0;
    const SampleBuffer* input = nullptr;
    SampleBuffer* output = nullptr;
    Filter* filter = nullptr;  // written by process(); null when skipped
  };

  Convolution();
  ~Convolution();
  Convolution(const Convolution&) = delete;
  Convolution& operator=(const Convolution&) = delete;

  // kNone when memory is short.
  std::uint64_t createInstance(const InstanceConfig& config);
  bool destroyInstance(std::uint64_t id);
  void destroyAllInstances();

  std::uint64_t addFilter(std::uint64_t id, const FilterDescription& description);
  bool removeFilter(std::uint64_t id, std::uint64_t filter);
  // Removes the filter and hands its record to the caller, who frees it where it
  // likes; null when there is no such filter or memory is short (it stays then).
  std::unique_ptr<Filter> detachFilter(std::uint64_t id, std::uint64_t filter);
  bool reserveFilter(std::uint64_t id, std::uint64_t filter, const FilterUpdate& update);
  bool updateFilter(std::uint64_t id, std::uint64_t filter, const SampleBuffer& source, const FilterUpdate& update);
  // As updateFilter, but never grows the filter, so it may run beside process(): an
  // update that reaches past the reservation answers false and the filter keeps its
  // response.
  bool updateReservedFilter(std::uint64_t id, std::uint64_t filter, const SampleBuffer& source,
                            const FilterUpdate& update);
  bool resetFilterHistory(std::uint64_t id, std::uint64_t filter);
  bool process(std::uint64_t id, Stream* streams, std::uint64_t streamCount, std::uint64_t frames);

  float getLatency(std::uint64_t id) const;
  float getMaxBlockDuration(std::uint64_t id) const;

  struct Instance;
  // Introspection for tests and the renderer's diagnostics.
  const Instance* instance(std::uint64_t id) const;

 private:
  Instance* find(std::uint64_t id) const;
  Filter* findFilter(std::uint64_t id, std::uint64_t filter) const;
  bool loadFilter(std::uint64_t id, std::uint64_t filter, const SampleBuffer& source, const FilterUpdate& update,
                  bool grow);
  RealFFT* setupFor(std::int32_t size);

  std::vector<std::unique_ptr<Instance>> instances_;  // null slots are free
  std::vector<std::uint64_t> freeIds_;
  std::uint64_t liveInstances_ = 0;
  std::vector<std::unique_ptr<RealFFT>> setups_;

  friend struct ConvolutionPlanner;
};

}  // namespace kyxa
